// The notes and reminders windows under a window manager keep their frames: in the taskbar and
// in the tray, across closing and reopening, the frame and the window's own area that the X
// server shows are the ones the settings keep, and a saved frame off the screen, or one saved on
// a larger screen, comes back wholly onto it; the preferences come back centred at every opening.
// A minimized window comes back when its key or its tray item opens it again. In the tray the
// program's windows have no taskbar entries; in the taskbar they have, and a closed recorder
// leaves one there.

#include "WBProgramRun.h"
#include "WBProgramSettings.h"
#include "WBTestDesktop.h"
#include "WBTestFiles.h"
#include "WBTestHome.h"
#include "WBTestStatusNotifierHost.h"
#include "WBTrayMenu.h"

#include <QDBusMessage>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>

namespace {

enum class Mode
{
    Taskbar,
    Tray
};

std::string modeName(Mode mode)
{
    return mode == Mode::Tray ? "Tray" : "Taskbar";
}

std::string modeCaseName(const testing::TestParamInfo<Mode>& info)
{
    return modeName(info.param);
}

// A window that the main menu's key and the tray menu's item open, and its autosave name.
struct Kind
{
    const char* name;
    const char* title;
    const char* key;
    const char* trayItem;
    const char* autosave;
    QRect seeded;
};

const Kind kNotes{"Notes", "^Notes$", "ctrl+2", "Notes", "notesWindow", QRect(140, 130, 700, 480)};
const Kind kReminders{"Reminders", "^Reminders$",     "ctrl+3",
                      "Reminders", "remindersWindow", QRect(160, 150, 460, 380)};

QString frameText(const QRect& frame)
{
    return QStringLiteral("%1 %2 %3 %4 0 0 1280 1024")
        .arg(frame.x())
        .arg(frame.y())
        .arg(frame.width())
        .arg(frame.height());
}

class WBWindowFramesProgramTest : public testing::Test
{
protected:
    void TearDown() override
    {
        if (HasFailure())
            WBPrintLog(home);
    }

    // The tray that the tray mode runs in: an XEmbed tray (trayer) or a panel's status-notifier
    // host on the bus, whose menu a test reads and clicks.
    enum class Tray
    {
        XEmbed,
        Panel
    };

    // Starts the program in the mode, on a desktop with a tray for the tray, with the settings;
    // its recorder window.
    void start(Mode mode, const QVariantMap& settings = {}, Tray tray = Tray::XEmbed)
    {
        const bool xembed = mode == Mode::Tray && tray == Tray::XEmbed;
        ASSERT_TRUE(desktop.start(xembed ? WBTestDesktop::Tray::XEmbed : WBTestDesktop::Tray::None))
            << desktop.error().toStdString();
        if (mode == Mode::Tray && tray == Tray::Panel) {
            ASSERT_TRUE(host.start(WBProgramRun::kReactionMs)) << host.error().toStdString();
        }
        ASSERT_TRUE(WBWriteProgramMode(home, mode == Mode::Tray));
        if (!settings.isEmpty()) {
            ASSERT_TRUE(WBWriteSettings(home, settings));
        }
        ASSERT_TRUE(run.start());
        if (host.isRunning()) {
            trayItem = host.waitForItem(WBProgramRun::kReactionMs);
            ASSERT_FALSE(trayItem.isEmpty());
        }
        recorder = desktop.waitForWindow(QStringLiteral("^Warblet$"));
        ASSERT_NE(recorder, 0u);
        ASSERT_TRUE(WBProgramRun::waitUntilDrawn(QString::number(recorder)));
    }

    // Opens the window with the main menu's key in the recorder; 0 when it does not come.
    WBTestDesktop::Window open(const Kind& kind)
    {
        if (!WBProgramRun::key(QString::number(recorder), QString::fromLatin1(kind.key)))
            return 0;
        return desktop.waitForWindow(QString::fromLatin1(kind.title));
    }

    // Opens the preferences from the main menu: the menu bar's Warblet menu in the taskbar, the
    // tray icon's menu on the panel in the tray.
    WBTestDesktop::Window openPreferences(Mode mode)
    {
        if (mode == Mode::Tray) {
            WBTrayMenu menu(trayItem);
            if (!menu.click(QStringLiteral("Preferences..."))) {
                ADD_FAILURE() << menu.error().toStdString();
                return 0;
            }
        } else if (!WBProgramRun::choosePreferences(QString::number(recorder))) {
            return 0;
        }
        return desktop.waitForWindow(QStringLiteral("^General$"));
    }

    // Minimizes the window as the window manager's button does.
    void minimize(WBTestDesktop::Window window)
    {
        ASSERT_TRUE(
            WBProgramRun::xdotool({QStringLiteral("windowminimize"), QString::number(window)}));
        ASSERT_TRUE(QTest::qWaitFor([&] { return desktop.wmState(window) == 3; },
                                    WBProgramRun::kReactionMs))
            << "WM_STATE " << desktop.wmState(window);
        // Openbox marks the window minimized as its animation of the minimizing begins; a
        // window brought back before the animation has ended can come back off its place.
        ASSERT_TRUE(desktop.waitUntilGone(window));
    }

    // Whether the window comes up on the screen, normal and active.
    testing::AssertionResult comesUp(WBTestDesktop::Window window)
    {
        if (QTest::qWaitFor(
                [&] {
                    return desktop.isShown(window) && desktop.wmState(window) == 1 &&
                           desktop.activeWindow() == window;
                },
                WBProgramRun::kReactionMs))
            return testing::AssertionSuccess();
        return testing::AssertionFailure()
               << "WM_STATE " << desktop.wmState(window) << ", _NET_WM_STATE "
               << desktop.windowState(window).join(QLatin1Char(' ')).toStdString() << ", active "
               << desktop.activeWindow() << " of " << window;
    }

    // Closes the window as its close button does (Alt+F4 in openbox).
    void close(WBTestDesktop::Window window)
    {
        ASSERT_TRUE(desktop.closeWindow(window));
        ASSERT_TRUE(desktop.waitUntilGone(window));
    }

    // Expects the settings to keep the frame, waiting for the program's write.
    void expectSaved(const Kind& kind, const QRect& frame, const std::string& when)
    {
        const QString name = QString::fromLatin1(kind.autosave);
        (void)QTest::qWaitFor([&] { return WBSavedFrame(home, name) == frame; },
                              WBProgramRun::kReactionMs);
        EXPECT_EQ(WBSavedFrame(home, name).value_or(QRect()), frame) << when;
    }

    WBTestHome home;
    WBTestDesktop desktop;
    WBTestStatusNotifierHost host;
    WBProgramRun run;
    WBTestDesktop::Window recorder = 0;
    QString trayItem;
};

class WBInEachMode : public WBWindowFramesProgramTest, public testing::WithParamInterface<Mode>
{
};

class WBWindowFrameCycles : public WBWindowFramesProgramTest,
                            public testing::WithParamInterface<std::tuple<Mode, Kind>>
{
};

TEST_P(WBWindowFrameCycles, TheSavedFrameIsTheShownOneAcrossReopens)
{
    const auto [mode, kind] = GetParam();
    const QString autosave = QStringLiteral("NSWindow Frame ") + QString::fromLatin1(kind.autosave);
    ASSERT_NO_FATAL_FAILURE(start(mode, {{autosave, frameText(kind.seeded)}}));
    WBTestDesktop::Window window = open(kind);
    ASSERT_NE(window, 0u);
    // The first opening shows the saved frame, its decoration inside it.
    const QRect first = desktop.frameWhenAt(window, kind.seeded);
    EXPECT_EQ(first, kind.seeded);
    const QRect content = desktop.clientGeometry(window);
    EXPECT_EQ(content, first.marginsRemoved(desktop.frameExtents(window)));
    EXPECT_GT(desktop.frameExtents(window).top(), 0);
    expectSaved(kind, first, "first opening");

    for (int cycle = 1; cycle <= 4; ++cycle) {
        ASSERT_NO_FATAL_FAILURE(close(window));
        expectSaved(kind, first, "closed, cycle " + std::to_string(cycle));
        window = open(kind);
        ASSERT_NE(window, 0u) << "cycle " << cycle;
        EXPECT_EQ(desktop.frameWhenAt(window, first), first) << "cycle " << cycle;
        EXPECT_EQ(desktop.clientGeometry(window), content) << "cycle " << cycle;
    }
    EXPECT_TRUE(desktop.savePicture(QStringLiteral("%1-after-reopens-%2")
                                        .arg(QString::fromLatin1(kind.name).toLower(),
                                             QString::fromStdString(modeName(mode)).toLower()),
                                    first));

    // Where the user puts it and how large, it is the next time.
    ASSERT_TRUE(WBProgramRun::xdotool(
        {QStringLiteral("windowmove"), QString::number(window), QStringLiteral("60"),
         QStringLiteral("90"), QStringLiteral("windowsize"), QString::number(window),
         QString::number(content.width() + 40), QString::number(content.height() + 30)}));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return desktop.clientGeometry(window).size() == content.size() + QSize(40, 30); },
        WBProgramRun::kReactionMs));
    const QRect moved = desktop.settledFrame(window);
    EXPECT_NE(moved.topLeft(), first.topLeft());
    expectSaved(kind, moved, "moved and resized");
    ASSERT_NO_FATAL_FAILURE(close(window));
    window = open(kind);
    ASSERT_NE(window, 0u);
    EXPECT_EQ(desktop.frameWhenAt(window, moved), moved);
    EXPECT_TRUE(run.quit());
    expectSaved(kind, moved, "after the quit");
}

INSTANTIATE_TEST_SUITE_P(ModesAndWindows, WBWindowFrameCycles,
                         testing::Combine(testing::Values(Mode::Taskbar, Mode::Tray),
                                          testing::Values(kNotes, kReminders)),
                         [](const testing::TestParamInfo<std::tuple<Mode, Kind>>& info) {
                             return modeName(std::get<0>(info.param)) +
                                    std::get<1>(info.param).name;
                         });

class WBWindowFrameOffTheScreen : public WBWindowFramesProgramTest,
                                  public testing::WithParamInterface<Kind>
{
};

TEST_P(WBWindowFrameOffTheScreen, ComesBackOntoTheScreen)
{
    const Kind& kind = GetParam();
    // Saved on a larger screen that is gone.
    const QRect gone(3000, 2600, kind.seeded.width(), kind.seeded.height());
    ASSERT_NO_FATAL_FAILURE(start(
        Mode::Tray,
        {{QStringLiteral("NSWindow Frame ") + QString::fromLatin1(kind.autosave),
          QStringLiteral("3000 2600 %1 %2 0 0 5000 3000").arg(gone.width()).arg(gone.height())}}));
    WBTestDesktop::Window window = open(kind);
    ASSERT_NE(window, 0u);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect frame = desktop.frameWhen(window, [&](const QRect& frame) {
        return screen.contains(frame) && frame.size() == gone.size();
    });
    EXPECT_TRUE(screen.contains(frame)) << frame.x() << "," << frame.y();
    EXPECT_EQ(frame.size(), gone.size());
    expectSaved(kind, frame, "brought back");
    ASSERT_NO_FATAL_FAILURE(close(window));
    window = open(kind);
    ASSERT_NE(window, 0u);
    EXPECT_EQ(desktop.frameWhenAt(window, frame), frame);
    EXPECT_TRUE(run.quit());
}

INSTANTIATE_TEST_SUITE_P(Windows, WBWindowFrameOffTheScreen, testing::Values(kNotes, kReminders),
                         [](const testing::TestParamInfo<Kind>& info) {
                             return std::string(info.param.name);
                         });

using WBNotesFrameFromALargerScreen = WBInEachMode;

TEST_P(WBNotesFrameFromALargerScreen, ComesBackWhollyOnThisOne)
{
    const Mode mode = GetParam();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Saved on a 1600x1000 screen with its title on this one, most of it beyond this one's
    // right and bottom edges; it fits here.
    const QSize size(852, 585);
    const QPoint saved(screen.right() - 300, screen.bottom() - 200);
    ASSERT_NO_FATAL_FAILURE(start(mode, {{QStringLiteral("NSWindow Frame notesWindow"),
                                          QStringLiteral("%1 %2 %3 %4 0 0 1600 1000")
                                              .arg(saved.x())
                                              .arg(saved.y())
                                              .arg(size.width())
                                              .arg(size.height())}}));
    const WBTestDesktop::Window window = open(kNotes);
    ASSERT_NE(window, 0u);
    // Moved by as little as brings it wholly on: into the bottom-right corner.
    const QRect expected(screen.right() + 1 - size.width(), screen.bottom() + 1 - size.height(),
                         size.width(), size.height());
    const QRect frame = desktop.frameWhenAt(window, expected);
    EXPECT_EQ(frame, expected) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                               << frame.height();
    ASSERT_TRUE(WBProgramRun::waitUntilDrawn(QString::number(window)));
    desktop.savePicture(QStringLiteral("notes-from-a-larger-screen-") +
                            QString::fromStdString(modeName(mode)),
                        screen);
    expectSaved(kNotes, frame, "brought on");
    EXPECT_TRUE(run.quit());
}

INSTANTIATE_TEST_SUITE_P(Modes, WBNotesFrameFromALargerScreen,
                         testing::Values(Mode::Taskbar, Mode::Tray), modeCaseName);

class WBMinimizedWindow : public WBWindowFramesProgramTest,
                          public testing::WithParamInterface<std::tuple<Mode, Kind>>
{
};

TEST_P(WBMinimizedWindow, ComesBackWhenItsKeyOrTrayItemOpensIt)
{
    const auto& [mode, kind] = GetParam();
    // In the tray a panel's host, whose menu the test clicks.
    ASSERT_NO_FATAL_FAILURE(start(mode, {}, Tray::Panel));
    const WBTestDesktop::Window window = open(kind);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(comesUp(window));

    const QRect frame = desktop.settledFrame(window);
    ASSERT_NO_FATAL_FAILURE(minimize(window));
    ASSERT_TRUE(WBProgramRun::key(QString::number(recorder), QString::fromLatin1(kind.key)));
    EXPECT_TRUE(comesUp(window)) << "by its key";
    // Where it was, once the window manager's animation of its coming back has run.
    EXPECT_EQ(desktop.frameWhenAt(window, frame), frame);
    ASSERT_TRUE(WBProgramRun::waitUntilDrawn(QString::number(window)));
    desktop.savePicture(
        QStringLiteral("minimized-%1-back-%2")
            .arg(QString::fromLatin1(kind.name), QString::fromStdString(modeName(mode))),
        QGuiApplication::primaryScreen()->geometry());
    if (mode == Mode::Tray) {
        ASSERT_NO_FATAL_FAILURE(minimize(window));
        WBTrayMenu menu(trayItem);
        ASSERT_TRUE(menu.click(QString::fromLatin1(kind.trayItem))) << menu.error().toStdString();
        EXPECT_TRUE(comesUp(window)) << "by the tray's item";
        EXPECT_EQ(desktop.frameWhenAt(window, frame), frame);
    }
    // The same window each time.
    EXPECT_EQ(desktop.waitForClient(QString::fromLatin1(kind.title), 0), window);
    EXPECT_TRUE(run.quit());
}

INSTANTIATE_TEST_SUITE_P(ModesAndWindows, WBMinimizedWindow,
                         testing::Combine(testing::Values(Mode::Taskbar, Mode::Tray),
                                          testing::Values(kNotes, kReminders)),
                         [](const testing::TestParamInfo<std::tuple<Mode, Kind>>& info) {
                             return modeName(std::get<0>(info.param)) +
                                    std::get<1>(info.param).name;
                         });

TEST_F(WBWindowFramesProgramTest, InTheTaskbarAClosedRecorderWaitsThereMinimized)
{
    ASSERT_NO_FATAL_FAILURE(start(Mode::Taskbar));
    const WBTestDesktop::Window closed = recorder;
    const QRect frame = desktop.settledFrame(closed);
    ASSERT_NO_FATAL_FAILURE(close(closed));
    // A new recorder window, out of sight with its taskbar entry.
    WBTestDesktop::Window waiting = 0;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            waiting = desktop.waitForClient(QStringLiteral("^Warblet$"), 0);
            return waiting != 0 && waiting != closed && desktop.wmState(waiting) == 3;
        },
        WBProgramRun::kReactionMs))
        << "window " << waiting << ", WM_STATE " << desktop.wmState(waiting);
    ASSERT_NE(waiting, 0u);
    EXPECT_FALSE(desktop.isShown(waiting));
    EXPECT_FALSE(desktop.windowState(waiting).contains(QStringLiteral("SKIP_TASKBAR")));
    // Out of sight, its meter keeps the input closed.
    ASSERT_TRUE(WBProgramRun::waitForAnswer());
    ASSERT_TRUE(WBProgramRun::waitForAnswer());
    EXPECT_EQ(run.captureStreams(), 0);

    // A click on the entry brings the recorder up where it was closed, and its meter opens the
    // input.
    ASSERT_TRUE(desktop.activate(waiting));
    EXPECT_TRUE(comesUp(waiting));
    EXPECT_EQ(desktop.frameWhenAt(waiting, frame), frame);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return run.captureStreams() == 1; }, WBProgramRun::kReactionMs));
    ASSERT_TRUE(WBProgramRun::waitUntilDrawn(QString::number(waiting)));
    desktop.savePicture(QStringLiteral("closed-recorder-back-from-the-taskbar"),
                        QGuiApplication::primaryScreen()->geometry());

    // With another window open, that one is the way back in: no recorder waits.
    recorder = waiting;
    const WBTestDesktop::Window notes = open(kNotes);
    ASSERT_NE(notes, 0u);
    ASSERT_NO_FATAL_FAILURE(close(recorder));
    ASSERT_TRUE(WBProgramRun::waitForAnswer());
    ASSERT_TRUE(WBProgramRun::waitForAnswer());
    EXPECT_EQ(desktop.waitForClient(QStringLiteral("^Warblet$"), 0), 0u);

    // Once that one closes too, a recorder waits in the taskbar again.
    ASSERT_NO_FATAL_FAILURE(close(notes));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            waiting = desktop.waitForClient(QStringLiteral("^Warblet$"), 0);
            return waiting != 0 && desktop.wmState(waiting) == 3;
        },
        WBProgramRun::kReactionMs))
        << "window " << waiting << ", WM_STATE " << desktop.wmState(waiting);
    EXPECT_FALSE(desktop.windowState(waiting).contains(QStringLiteral("SKIP_TASKBAR")));
    EXPECT_TRUE(run.quit());
}

using WBPreferencesFrame = WBInEachMode;

TEST_P(WBPreferencesFrame, IsCentredWithItsDecorationAtEveryOpening)
{
    const Mode mode = GetParam();
    ASSERT_NO_FATAL_FAILURE(start(mode, {}, Tray::Panel));
    const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
    QRect first;
    for (int opening = 1; opening <= 3; ++opening) {
        const WBTestDesktop::Window window = openPreferences(mode);
        ASSERT_NE(window, 0u) << "opening " << opening;
        const QRect frame = desktop.frameWhen(window, [&](const QRect& frame) {
            return (frame.center() - centre).manhattanLength() <= 1;
        });
        EXPECT_LE((frame.center() - centre).manhattanLength(), 1)
            << "opening " << opening << ": " << frame.x() << "," << frame.y() << " "
            << frame.width() << "x" << frame.height();
        if (opening == 1)
            first = frame;
        EXPECT_EQ(frame, first) << "opening " << opening;
        ASSERT_NO_FATAL_FAILURE(close(window));
    }
    EXPECT_TRUE(run.quit());
}

INSTANTIATE_TEST_SUITE_P(Modes, WBPreferencesFrame, testing::Values(Mode::Taskbar, Mode::Tray),
                         modeCaseName);

class WBTaskbarEntries : public WBInEachMode
{
protected:
    void expectEntry(WBTestDesktop::Window window, bool entry, const char* name)
    {
        // The window manager has taken the window's states once it framed it.
        ASSERT_FALSE(desktop.settledFrame(window).isEmpty()) << name;
        const QStringList states = desktop.windowState(window);
        EXPECT_EQ(!states.contains(QStringLiteral("SKIP_TASKBAR")), entry)
            << name << ": " << states.join(' ').toStdString();
        // Pagers show every window, as they do other programs' windows.
        EXPECT_FALSE(states.contains(QStringLiteral("SKIP_PAGER")))
            << name << ": " << states.join(' ').toStdString();
    }
};

TEST_P(WBTaskbarEntries, OnlyTheTaskbarModeHasTaskbarEntries)
{
    const Mode mode = GetParam();
    const bool entries = mode == Mode::Taskbar;
    ASSERT_NO_FATAL_FAILURE(start(mode, {}, Tray::Panel));
    expectEntry(recorder, entries, "recorder");
    // First, while nothing covers the recorder's menu bar.
    const WBTestDesktop::Window preferences = openPreferences(mode);
    ASSERT_NE(preferences, 0u);
    expectEntry(preferences, entries, "General");
    WBTestDesktop::Window notes = open(kNotes);
    ASSERT_NE(notes, 0u);
    expectEntry(notes, entries, "Notes");
    const WBTestDesktop::Window reminders = open(kReminders);
    ASSERT_NE(reminders, 0u);
    expectEntry(reminders, entries, "Reminders");

    // Kept across reopening, of a new window and of the same one.
    ASSERT_NO_FATAL_FAILURE(close(notes));
    notes = open(kNotes);
    ASSERT_NE(notes, 0u);
    expectEntry(notes, entries, "Notes reopened");
    ASSERT_NO_FATAL_FAILURE(close(recorder));
    ASSERT_EQ(run.call(QStringLiteral("Activate")).type(), QDBusMessage::ReplyMessage);
    recorder = desktop.waitForWindow(QStringLiteral("^Warblet$"));
    ASSERT_NE(recorder, 0u);
    expectEntry(recorder, entries, "recorder reopened");
    EXPECT_TRUE(run.quit());
}

INSTANTIATE_TEST_SUITE_P(Modes, WBTaskbarEntries, testing::Values(Mode::Taskbar, Mode::Tray),
                         modeCaseName);

} // namespace
