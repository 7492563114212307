// The main menu's keys in the whole program's windows, under a window manager, read back from
// the X server (which windows are mapped, which one is active) and from the files the program
// writes: in the tray, the notes window answers Ctrl+1, Ctrl+2, Ctrl+3, F1, Ctrl+Z, Delete and
// Ctrl+W while a rename editor and the search field keep Delete and Ctrl+Z; in the taskbar mode,
// the reminders list, which has no menu bar, answers Ctrl+1, Ctrl+2, Ctrl+3, Delete and Ctrl+W.

#include "WBLibraryRows.h"
#include "WBProgramRun.h"
#include "WBProgramSettings.h"
#include "WBRecordedTake.h"
#include "WBStoredReminders.h"
#include "WBTestDesktop.h"
#include "WBTestFiles.h"
#include "WBTestHome.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

namespace {

enum class Mode
{
    Tray,
    Taskbar
};

class WBWindowKeysProgramTest : public testing::Test
{
protected:
    void TearDown() override
    {
        if (HasFailure())
            WBPrintLog(home);
    }

    // The program in the mode on a desktop of that mode, recording from the real-time "mic",
    // not waking the computer (the test environment has no polkit agent to install the wake
    // tool); what it opens in a browser is written to the file "opened". Gives its recorder
    // window.
    WBTestDesktop::Window start(Mode mode)
    {
        if (!desktop.start(mode == Mode::Tray ? WBTestDesktop::Tray::XEmbed
                                              : WBTestDesktop::Tray::None)) {
            ADD_FAILURE() << desktop.error().toStdString();
            return 0;
        }
        const bool written =
            WBWriteProgramMode(home, mode == Mode::Tray) &&
            WBWriteSettings(home, {{"selectedRecordingDeviceUID", QStringLiteral("mic")},
                                   {"wakeFromSleep", false}}) &&
            WBWriteScript(home.file("bin/xdg-open"),
                          "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"$HOME/opened\"\n");
        if (!written) {
            ADD_FAILURE() << "the settings cannot be written";
            return 0;
        }
        home.setVariable("PATH",
                         home.file("bin") + QLatin1Char(':') + qEnvironmentVariable("PATH"));
        if (!run.start())
            return 0;
        const WBTestDesktop::Window recorder = desktop.waitForWindow(QStringLiteral("^Warblet$"));
        if (!recorder || !WBProgramRun::waitUntilDrawn(id(recorder))) {
            ADD_FAILURE() << "no recorder window";
            return 0;
        }
        return recorder;
    }

    static QString id(WBTestDesktop::Window window) { return QString::number(window); }

    // The window of the title once it is mapped and drawn; 0 when it does not come.
    WBTestDesktop::Window shown(const QString& titlePattern)
    {
        const WBTestDesktop::Window window = desktop.waitForWindow(titlePattern);
        return window && WBProgramRun::waitUntilDrawn(id(window)) ? window : 0;
    }
    bool becomesActive(WBTestDesktop::Window window)
    {
        return QTest::qWaitFor([&] { return desktop.activeWindow() == window; },
                               WBProgramRun::kReactionMs);
    }
    // Types the keys to the window; true once the program has handled them.
    bool keys(WBTestDesktop::Window window, const QStringList& keys)
    {
        return WBProgramRun::key(id(window), keys) && WBProgramRun::waitForAnswer();
    }
    bool keys(WBTestDesktop::Window window, const QString& key)
    {
        return keys(window, QStringList{key});
    }
    // Clicks the left button at the point of the window; true once the program has handled it.
    static bool click(WBTestDesktop::Window window, const QPoint& at)
    {
        return WBProgramRun::click(id(window), at.x(), at.y()) && WBProgramRun::waitForAnswer();
    }
    // Clicks the right button there, which opens a context menu.
    static bool rightClick(WBTestDesktop::Window window, const QPoint& at)
    {
        return WBProgramRun::click(id(window), at.x(), at.y(), 3);
    }
    // Picks the menu item so many rows down the open menu.
    static bool pick(int row)
    {
        QStringList arguments{QStringLiteral("key"), QStringLiteral("--delay"),
                              QStringLiteral("40")};
        for (int n = 0; n < row; ++n)
            arguments << QStringLiteral("Down");
        arguments << QStringLiteral("Return");
        return WBProgramRun::waitForPopup() && WBProgramRun::xdotool(arguments) &&
               WBProgramRun::waitUntilNoPopup();
    }
    // Records a take from the mic, which the recorder window then holds.
    void recordTake() { ASSERT_FALSE(WBRecordTake(run, 1.0).isEmpty()); }

    // Keeps the picture in the build tree's artifacts folder.
    static void save(const QImage& picture, const char* name)
    {
        const QString folder = QStringLiteral(WB_TEST_BINARY_DIR) + QStringLiteral("/artifacts");
        QDir().mkpath(folder);
        picture.save(folder + QLatin1Char('/') + QLatin1String(name));
    }

    WBTestHome home;
    WBTestDesktop desktop;
    WBProgramRun run;
};

// Places in the notes window as it opens in the tray (760 x 460, no menu bar).
namespace notesPlace {
const QPoint search(655, 24);
const QPoint firstNote(260, 75);
const QRect firstNoteName(205, 67, 270, 16);
const QPoint belowTheNotes(400, 300);
} // namespace notesPlace

// Waits until the notes window's first row shows a note's name, or shows none; whether it came.
bool showsFirstNote(WBTestDesktop::Window window, bool shown)
{
    const auto inked = [](const QImage& picture) {
        int count = 0;
        const QRect part = notesPlace::firstNoteName & picture.rect();
        for (int y = part.top(); y <= part.bottom(); ++y)
            for (int x = part.left(); x <= part.right(); ++x)
                count += qGray(picture.pixel(x, y)) < 140;
        return count;
    };
    const auto matches = [&](const QImage& picture) { return (inked(picture) > 20) == shown; };
    return matches(WBProgramRun::waitForPicture(QString::number(window), matches));
}

} // namespace

TEST_F(WBWindowKeysProgramTest, InTheTrayTheNotesWindowAnswersTheMainMenusKeys)
{
    const WBTestDesktop::Window recorder = start(Mode::Tray);
    ASSERT_NE(recorder, 0u);
    const QString notes = home.file(QStringLiteral("Music/Warblet"));
    const QString library = notes + QStringLiteral("/Warblet Library.dat");
    const QString note = notes + QStringLiteral("/Recording.mov");
    const QString renamed = notes + QStringLiteral("/ecording.mov");
    // A note: a take saved by the Actions menu's second item.
    ASSERT_NO_FATAL_FAILURE(recordTake());
    ASSERT_TRUE(keys(recorder, QStringLiteral("ctrl+alt+2")));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return QFileInfo::exists(note); }, WBProgramRun::kReactionMs));
    ASSERT_TRUE(keys(recorder, QStringLiteral("ctrl+2")));
    const WBTestDesktop::Window window = shown(QStringLiteral("^Notes$"));
    ASSERT_NE(window, 0u);
    save(WBProgramRun::picture(id(window)), "window-keys-notes.png");

    // The note renamed from its menu (the second item): Home and Delete edit the name.
    ASSERT_TRUE(rightClick(window, notesPlace::firstNote));
    ASSERT_TRUE(pick(2));
    ASSERT_TRUE(keys(window, QStringList{"Home", "Delete", "Return"}));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return QFileInfo::exists(renamed); }, WBProgramRun::kReactionMs));
    EXPECT_FALSE(QFileInfo::exists(note));
    // Ctrl+Z in the search field undoes the typing there, not the rename.
    ASSERT_TRUE(click(window, notesPlace::search));
    ASSERT_TRUE(keys(window, QStringList{"z", "ctrl+z", "Delete"}));
    EXPECT_TRUE(QFileInfo::exists(renamed));
    // The list has the note again, with the search emptied; there Ctrl+Z undoes the rename.
    EXPECT_TRUE(showsFirstNote(window, true));
    // (A click below the rows: a click on the selected row would start renaming it.)
    ASSERT_TRUE(click(window, notesPlace::belowTheNotes));
    ASSERT_TRUE(keys(window, QStringLiteral("ctrl+z")));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return QFileInfo::exists(note); }, WBProgramRun::kReactionMs));
    EXPECT_FALSE(QFileInfo::exists(renamed));

    // Delete: the selected note is deleted, as the library file says, and leaves the list.
    ASSERT_TRUE(click(window, notesPlace::firstNote));
    ASSERT_TRUE(keys(window, QStringLiteral("Delete")));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return WBCountRows(library, "SELECT COUNT(*) FROM Note WHERE deleted = 1") == 1; },
        WBProgramRun::kReactionMs));
    EXPECT_TRUE(showsFirstNote(window, false));
    // Ctrl+Z brings it back into the list.
    ASSERT_TRUE(keys(window, QStringLiteral("ctrl+z")));
    EXPECT_TRUE(showsFirstNote(window, true));

    // Ctrl+1: the recorder in front; Ctrl+3: the reminders list; Ctrl+2: the notes window
    // again; F1: the help book; Ctrl+W closes the window, which saves the note undeleted.
    ASSERT_TRUE(keys(window, QStringLiteral("ctrl+1")));
    EXPECT_TRUE(becomesActive(recorder));
    ASSERT_TRUE(keys(window, QStringLiteral("ctrl+3")));
    const WBTestDesktop::Window reminders = shown(QStringLiteral("^Reminders$"));
    ASSERT_NE(reminders, 0u);
    EXPECT_TRUE(becomesActive(reminders));
    ASSERT_TRUE(keys(window, QStringLiteral("ctrl+2")));
    EXPECT_TRUE(becomesActive(window));
    ASSERT_TRUE(keys(window, QStringLiteral("F1")));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return WBReadFile(home.file("opened")).contains("/index.html"); },
                        WBProgramRun::kReactionMs))
        << WBReadFile(home.file("opened")).constData();

    ASSERT_TRUE(keys(window, QStringLiteral("ctrl+w")));
    EXPECT_TRUE(desktop.waitUntilGone(window));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return WBCountRows(library, "SELECT COUNT(*) FROM Note WHERE deleted = 0") == 1; },
        WBProgramRun::kReactionMs));
    EXPECT_TRUE(desktop.isShown(reminders));
    EXPECT_TRUE(run.quit());
}

TEST_F(WBWindowKeysProgramTest, InTheTaskbarTheRemindersListAnswersTheMainMenusKeys)
{
    const WBTestDesktop::Window recorder = start(Mode::Taskbar);
    ASSERT_NE(recorder, 0u);
    const QString xml = home.file(".local/share/Warblet/Warblet.xml");
    // A reminder of a take, from the Remind action's sheet.
    ASSERT_NO_FATAL_FAILURE(recordTake());
    ASSERT_TRUE(keys(recorder, QStringLiteral("ctrl+alt+1")));
    const WBTestDesktop::Window sheet = shown(QStringLiteral("^Remind$"));
    ASSERT_NE(sheet, 0u);
    ASSERT_TRUE(keys(sheet, QStringLiteral("Return")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return WBStoredReminders(xml).size() == 1; },
                                WBProgramRun::kReactionMs));
    ASSERT_TRUE(keys(recorder, QStringLiteral("ctrl+3")));
    const WBTestDesktop::Window window = shown(QStringLiteral("^Reminders$"));
    ASSERT_NE(window, 0u);
    save(WBProgramRun::picture(id(window)), "window-keys-reminders.png");
    // The reminder selected, while the list is in front.
    ASSERT_TRUE(click(window, QPoint(100, 20)));

    // Ctrl+1: the recorder in front; Ctrl+2: the notes window; Ctrl+3: the list again.
    ASSERT_TRUE(keys(window, QStringLiteral("ctrl+1")));
    EXPECT_TRUE(becomesActive(recorder));
    ASSERT_TRUE(keys(window, QStringLiteral("ctrl+2")));
    const WBTestDesktop::Window notes = shown(QStringLiteral("^Notes$"));
    ASSERT_NE(notes, 0u);
    EXPECT_TRUE(becomesActive(notes));
    ASSERT_TRUE(keys(window, QStringLiteral("ctrl+3")));
    EXPECT_TRUE(becomesActive(window));

    // Delete: the selected reminder is deleted in the store.
    ASSERT_TRUE(keys(window, QStringLiteral("Delete")));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const auto stored = WBStoredReminders(xml);
            return stored.size() == 1 && WBIsDeleted(stored.first());
        },
        WBProgramRun::kReactionMs));
    // Ctrl+W: the list closes, the other windows stay.
    ASSERT_TRUE(keys(window, QStringLiteral("ctrl+w")));
    EXPECT_TRUE(desktop.waitUntilGone(window));
    EXPECT_TRUE(desktop.isShown(notes));
    EXPECT_TRUE(desktop.isShown(recorder));
    EXPECT_TRUE(run.quit());
}
