/*
 * Drives the sheet that asks for a female or male voice, over a recorder that only counts pauses
 * and resumes. begin() shows a parent window and opens the sheet, which pauses a running
 * recording; the answer, by click or through selectGender(), is stored in the settings and resumes
 * only what the sheet itself paused. A closed sheet is destroyed by a deferred delete, so tests
 * hold it in a QPointer and call processDeletions() before they check that it is gone.
 */
#include "WBGenderWindowController.h"
#include "WBGenderRecordingControl.h"
#include "WBNotificationCenter.h"
#include "WBTestHome.h"
#include "WBUserDefaults.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A recorder in memory. Tests set its flags directly to arrange a state, while the counters move
// only on calls, so they tell what the sheet did from what the test arranged.
class FakeRecording : public WBGenderRecordingControl
{
public:
    bool isRecording() const override { return recording; }
    bool isPaused() const override { return paused; }
    void pauseRecording() override
    {
        paused = true;
        ++pauses;
    }
    void resumeRecording() override
    {
        paused = false;
        ++resumes;
    }

    bool recording = false;
    bool paused = false;
    int pauses = 0;
    int resumes = 0;
};

void processDeletions()
{
    // Deferred deletes run only once control is back in an event loop, which a test body does not
    // reach, so they are sent by hand. The null receiver covers the pending deletions of all
    // objects.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class WBGenderSheet : public testing::Test
{
protected:
    // The sheet's own settings, which the process-wide ones never see.
    WBUserDefaults& defaults() { return sheetDefaults; }

    QPointer<WBGenderWindowController> begin()
    {
        window.show();
        // The returned QPointer turns null when the sheet is destroyed, so a test can ask isNull()
        // without touching freed memory.
        auto* sheet = new WBGenderWindowController(recording, sheetDefaults, &window);
        sheet->beginSheet();
        return sheet;
    }

    // Declared before sheetDefaults, whose path comes from it: members are built in this order and
    // destroyed in reverse.
    WBTestHome home;
    WBUserDefaults sheetDefaults{home.file(QStringLiteral("sheet.plist"))};
    QWidget window;
    FakeRecording recording;
};

} // namespace

TEST_F(WBGenderSheet, ChoosingFemaleStoresTheAnswerAndResumesTheRecordingItPaused)
{
    recording.recording = true;
    QPointer<WBGenderWindowController> sheet = begin();
    EXPECT_EQ(recording.pauses, 1);
    EXPECT_TRUE(recording.paused);
    ASSERT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);

    // Clicking the real button covers its connection to the answer as well; the tests below that
    // answer call selectGender() directly.
    QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("femaleButton")),
                      Qt::LeftButton);
    EXPECT_EQ(defaults().integerForKey(QStringLiteral("gender")), 2);
    EXPECT_TRUE(defaults().boolForKey(QStringLiteral("genderSelected")));
    EXPECT_EQ(recording.resumes, 1);
    EXPECT_FALSE(recording.paused);
    processDeletions();
    EXPECT_TRUE(sheet.isNull());

    // The answer is in the user's file.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !defaults().hasUnwrittenChanges(); }, 5000));
    // A second object on the same path shares no memory with the first, so it sees only what
    // reached the disk.
    WBUserDefaults reread(defaults().filePath());
    EXPECT_EQ(reread.integerForKey(QStringLiteral("gender")), 2);
    EXPECT_TRUE(reread.boolForKey(QStringLiteral("genderSelected")));
}

TEST_F(WBGenderSheet, ARecordingThatTheUserPausedStaysPaused)
{
    recording.recording = true;
    recording.paused = true;
    QPointer<WBGenderWindowController> sheet = begin();
    EXPECT_EQ(recording.pauses, 0);
    // The recorder was already paused when the sheet opened, so the sheet has nothing of its own
    // to undo on the answer.
    EXPECT_FALSE(sheet->pausedRecording());
    sheet->selectGender(WBGenderWindowController::kMaleVoice);
    EXPECT_EQ(recording.resumes, 0);
    EXPECT_TRUE(recording.paused);
    EXPECT_EQ(defaults().integerForKey(QStringLiteral("gender")), 1);
    EXPECT_TRUE(defaults().boolForKey(QStringLiteral("genderSelected")));
}

TEST_F(WBGenderSheet, WithoutARecordingNothingIsPausedOrResumed)
{
    QPointer<WBGenderWindowController> sheet = begin();
    sheet->selectGender(WBGenderWindowController::kFemaleVoice);
    EXPECT_EQ(recording.pauses, 0);
    EXPECT_EQ(recording.resumes, 0);
}

TEST_F(WBGenderSheet, ARecordingStoppedWhileTheSheetWasOpenIsNotResumed)
{
    recording.recording = true;
    QPointer<WBGenderWindowController> sheet = begin();
    // The recording ends after the sheet has paused it. On the answer the recorder's present state
    // counts, not the one found on opening.
    recording.recording = false;
    recording.paused = false;
    sheet->selectGender(WBGenderWindowController::kMaleVoice);
    EXPECT_EQ(recording.resumes, 0);
}

TEST_F(WBGenderSheet, QuittingClosesTheSheetWithoutStoringOrResuming)
{
    recording.recording = true;
    QPointer<WBGenderWindowController> sheet = begin();
    WBNotificationCenter::defaultCenter().post(
        QStringLiteral("WB_Z_APPLICATION_WILL_TERMINATE_NOTIFICATION"));
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_FALSE(defaults().hasUserValue(QStringLiteral("gender")));
    EXPECT_FALSE(defaults().hasUserValue(QStringLiteral("genderSelected")));
    EXPECT_EQ(recording.resumes, 0);
    processDeletions();
    EXPECT_TRUE(sheet.isNull());
}

TEST_F(WBGenderSheet, CannotBeDismissedWithoutAnAnswer)
{
    QPointer<WBGenderWindowController> sheet = begin();
    // Escape and close() are the usual ways out of a dialog, and both must leave it on the screen.
    QTest::keyClick(sheet, Qt::Key_Escape);
    sheet->close();
    EXPECT_TRUE(sheet->isVisible());
    sheet->selectGender(WBGenderWindowController::kMaleVoice);
}

TEST_F(WBGenderSheet, HangsFromItsWindowsTopWithinItsWidthAndGoesWithIt)
{
    window.setGeometry(200, 150, 320, 332);
    QPointer<WBGenderWindowController> sheet = begin();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    // No title bar and no buttons of the window manager's.
    EXPECT_TRUE(sheet->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_FALSE(sheet->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(sheet->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    const auto expectOnWindow = [&](const char* when) {
        const QRect frame = sheet->frameGeometry();
        const QRect area = window.geometry();
        EXPECT_EQ(frame.top(), area.top()) << when;
        EXPECT_LT(frame.width(), area.width()) << when;
        // Equal margins left and right mean centred. With the window at 200 and 320 wide, a sheet
        // 280 wide would have to start at 220: 20 on the left, and 519 - 499 = 20 on the right.
        EXPECT_EQ(frame.left() - area.left(), area.right() - frame.right()) << when;
    };
    expectOnWindow("shown");
    // The whole question shows in that width.
    auto* question = sheet->findChild<QLabel*>();
    ASSERT_NE(question, nullptr);
    // heightForWidth() is what the wrapped text needs at the label's present width; a lower label
    // would cut lines off.
    EXPECT_GE(question->height(), question->heightForWidth(question->width()));

    // Nothing waits between the move and the check, so the sheet must have followed by the time
    // move() returns.
    window.move(400, 300);
    expectOnWindow("after the window moved");
    sheet->selectGender(WBGenderWindowController::kMaleVoice);
}
