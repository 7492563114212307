/*
 * Drives the alert presenter through its two entries: runModal, which blocks and returns the
 * answer, and beginSheet, which returns first and hands the answer to a callback. Since a modal
 * call holds up the test, whatever clicks, presses Escape or starts the closing is queued on a
 * timer beforehand and runs in the alert's own event loop. Results of sheets are awaited with
 * qWaitFor, which keeps events running. The replaced presenter and the closing switch are state
 * shared by all callers, so a test that sets one puts it back.
 */
#include "WBAlertPresenter.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Clicks the button with the text in the active message box once it shows.
void clickWhenShown(const QString& text, QString* seenMessage)
{
    // Must be queued before the blocking call, as nothing after that call runs until the box is
    // answered. The pointer is written while the caller still waits there, so its local string is
    // alive.
    QTimer::singleShot(50, [text, seenMessage] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        *seenMessage = box->informativeText();
        // As plain text the markup in the message is displayed literally instead of turning bold.
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        for (QAbstractButton* button : box->buttons())
            if (button->text() == text)
                button->click();
    });
}

} // namespace

TEST(WBAlertPresenter, ModalAlertAnswersTheIndexOfTheClickedButton)
{
    QString message;
    clickWhenShown(QStringLiteral("Quit Anyway"), &message);
    // The answer is the position in the button list: Cancel is 0, Quit Anyway is 1.
    const int answer =
        WBAlertPresenter::runModal({QStringLiteral("Title"),
                                    QStringLiteral("<b>%1</b> not markup"),
                                    {QStringLiteral("Cancel"), QStringLiteral("Quit Anyway")},
                                    true,
                                    nullptr});
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(message, QStringLiteral("<b>%1</b> not markup"));
}

TEST(WBAlertPresenter, ReplacementAnswersSheetsAfterTheCallReturns)
{
    QStringList titles;
    // The replacement stands in for the box, and what it returns becomes the sheet's answer. It
    // holds a reference to a local list, so it must be gone before this test ends.
    WBAlertPresenter::setPresenter([&](const WBAlert& alert) {
        titles << alert.title;
        return 0;
    });
    // No alert here answers -2, so it marks a callback that has not run yet: 0 is a button and -1
    // a dismissal.
    int answer = -2;
    WBAlertPresenter::beginSheet({QStringLiteral("Sheet"), QString(), {}, false, nullptr},
                                 [&](int chosen) { answer = chosen; });
    EXPECT_EQ(answer, -2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return answer == 0; }));
    EXPECT_EQ(titles, QStringList{QStringLiteral("Sheet")});
    // An empty function removes the replacement; left in place, it would write to a list that no
    // longer exists.
    WBAlertPresenter::setPresenter({});
}

TEST(WBAlertPresenter, TheSameAlertIsNotShownAgainOnTopOfItself)
{
    const WBAlert alert{
        QStringLiteral("Could Not Start Recording"), QStringLiteral("why"), {}, true, nullptr};
    // Filled by reference from the callbacks. The first alert adds its answer only when its box is
    // clicked, so the two repeats come first.
    QList<int> answers;
    for (int i = 0; i < 3; ++i)
        WBAlertPresenter::beginSheet(alert, [&](int chosen) { answers << chosen; });
    // Adds 1 for each message box on screen; a box that is closed but not yet deleted doesn't
    // count.
    const auto boxes = [] {
        int count = 0;
        for (QWidget* widget : QApplication::topLevelWidgets())
            count += qobject_cast<QMessageBox*>(widget) && widget->isVisible();
        return count;
    };
    // The repeats are answered as dismissed at once, so one box shows once they are.
    EXPECT_TRUE(QTest::qWaitFor([&] { return answers.size() == 2 && boxes() == 1; }));
    EXPECT_EQ(boxes(), 1);
    // The parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(answers, (QList<int>{-1, -1})) << "the repeats are answered as dismissed";
    // Another alert still shows beside it.
    WBAlertPresenter::beginSheet({QStringLiteral("Other"), QString(), {}, false, nullptr});
    EXPECT_TRUE(QTest::qWaitFor([&] { return boxes() == 2; }));
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            box->buttons().first()->click();
    // The alert must be off the screen before it is asked for again, or the new request would
    // count as another repeat.
    EXPECT_TRUE(QTest::qWaitFor([&] { return boxes() == 0; }));
    // Once answered, it shows again.
    WBAlertPresenter::beginSheet(alert, [&](int chosen) { answers << chosen; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return boxes() == 1; }));
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            box->buttons().first()->click();
    // Four answers: two repeats, the first box just closed, and the one shown again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return answers.size() == 4; }));
}

struct TitledAlert
{
    const char* title;
    const char* message;
};

class WBAlertTitleWidth : public testing::TestWithParam<TitledAlert>
{
};

// The window manager writes the title in the alert's title bar beside its buttons: the box is
// wide enough for the whole title in the bold face, with room for them, and shows its texts
// whole.
TEST_P(WBAlertTitleWidth, TheBoxShowsTheWholeTitle)
{
    const QString title = QString::fromUtf8(GetParam().title);
    WBAlertPresenter::beginSheet({title, QString::fromUtf8(GetParam().message), {}, true, nullptr});
    QMessageBox* box = nullptr;
    // The sheet appears only after beginSheet has returned, so the wait itself searches for the
    // box and keeps the pointer.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* shown = qobject_cast<QMessageBox*>(widget); shown && shown->isVisible())
                    box = shown;
            return box != nullptr;
        },
        10000));
    EXPECT_EQ(box->windowTitle(), title);
    // The title bar is not part of the widget, so its text is measured with a bold copy of the
    // box's font, plus 100 pixels for the title bar's buttons.
    QFont bold = box->font();
    bold.setBold(true);
    EXPECT_GE(box->width(), QFontMetrics(bold).horizontalAdvance(title) + 100);
    for (QLabel* label : box->findChildren<QLabel*>())
        if (!label->text().isEmpty()) {
            // Wrapped text needs more height the narrower its label is; a label lower than this
            // would cut off lines.
            EXPECT_GE(label->height(), label->heightForWidth(label->width()))
                << label->text().toStdString();
        }
    // Leaves no box on screen to be found by the next title's search.
    box->buttons().first()->click();
}

// Alerts of the program that came out too narrow.
INSTANTIATE_TEST_SUITE_P(
    Titles, WBAlertTitleWidth,
    testing::Values(TitledAlert{"Cannot Add Action",
                                "Action name and script path cannot be empty."},
                    TitledAlert{"Relaunch required",
                                "You must relaunch the application for this change to take "
                                "effect."},
                    TitledAlert{"Authorization Request for Awake From Sleep Cancelled",
                                "Warblet needs your password to setup your computer to awake "
                                "from sleep for your reminders."}));

// A quit on its way through the launch: the alerts up close as their cancel would, and those
// asked for meanwhile answer so at once.
struct ClosedAlert
{
    // Becomes the end of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    QStringList buttons;
    int cancel; // what Escape answers
};

class WBAlertClosing : public testing::TestWithParam<ClosedAlert>
{
protected:
    // Runs also when a check has ended the test early, so later tests can show alerts again.
    void TearDown() override { WBAlertPresenter::setClosingAlerts(false); }

    static int visibleBoxes()
    {
        int count = 0;
        for (QWidget* widget : QApplication::topLevelWidgets())
            count += qobject_cast<QMessageBox*>(widget) && widget->isVisible();
        return count;
    }
};

TEST_P(WBAlertClosing, AnAlertUpClosesAsItsCancelWouldAndLaterOnesAnswerSoAtOnce)
{
    const ClosedAlert& closed = GetParam();
    const WBAlert alert{QStringLiteral("Could Not Setup Awake From Sleep"), QStringLiteral("why"),
                        closed.buttons, true, nullptr};
    EXPECT_EQ(WBAlertPresenter::cancelAnswer(alert), closed.cancel);

    // Escape answers what the closing does.
    QTimer::singleShot(0, [] {
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget(); }, 10000));
        QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape);
    });
    EXPECT_EQ(WBAlertPresenter::runModal(alert), closed.cancel);

    // A box on screen, and a sheet over it: both close when the quit comes.
    int sheetAnswer = -2;
    // Fires inside runModal's loop, when the first box is up. The sheet has another title and
    // text, as a repeat of the same alert would be answered with -1 instead of being shown.
    QTimer::singleShot(0, [&] {
        WBAlertPresenter::beginSheet(
            {QStringLiteral("Settings Cannot Be Saved"), QString(), closed.buttons, false, nullptr},
            [&](int answer) { sheetAnswer = answer; });
        ASSERT_TRUE(QTest::qWaitFor([] { return visibleBoxes() == 2; }, 10000));
        WBAlertPresenter::setClosingAlerts(true);
    });
    EXPECT_EQ(WBAlertPresenter::runModal(alert), closed.cancel);
    EXPECT_TRUE(QTest::qWaitFor([&] { return sheetAnswer == closed.cancel; }));
    EXPECT_TRUE(QTest::qWaitFor([] { return visibleBoxes() == 0; }));

    // Meanwhile nothing is shown: each alert answers at once, the sheet after the call returns.
    EXPECT_EQ(WBAlertPresenter::runModal(alert), closed.cancel);
    // Clears the answer of the earlier sheet, so the next two checks see only the new one.
    sheetAnswer = -2;
    WBAlertPresenter::beginSheet(alert, [&](int answer) { sheetAnswer = answer; });
    EXPECT_EQ(sheetAnswer, -2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return sheetAnswer == closed.cancel; }));
    EXPECT_EQ(visibleBoxes(), 0);

    // Once the quit is decided, alerts show again.
    WBAlertPresenter::setClosingAlerts(false);
    // Stays false if runModal answers without showing a box, which tells a real alert from one
    // answered by the closing.
    bool shown = false;
    QTimer::singleShot(0, [&] {
        shown = QTest::qWaitFor([] { return visibleBoxes() == 1; }, 10000);
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        box->buttons().first()->click();
    });
    WBAlertPresenter::runModal(alert);
    EXPECT_TRUE(shown);
}

// With no buttons given or just one, cancelling answers 0; with Try Again and Cancel it answers 1,
// the position of Cancel.
INSTANTIATE_TEST_SUITE_P(
    Buttons, WBAlertClosing,
    testing::Values(ClosedAlert{"OK", {}, 0}, ClosedAlert{"Quit", {QStringLiteral("Quit")}, 0},
                    ClosedAlert{"TryAgainOrCancel",
                                {QStringLiteral("Try Again"), QStringLiteral("Cancel")},
                                1}),
    [](const testing::TestParamInfo<ClosedAlert>& info) { return info.param.name; });
