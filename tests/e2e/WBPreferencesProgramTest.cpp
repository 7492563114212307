// The whole program's preferences, driven through its windows on the test display: the panes
// and their help, start at login from an installation with a space in its path, the relaunch
// after a change of the tray mode, the hot key, the input device, and custom actions with the
// missing-actions window.

#include "WBAutostart.h"
#include "WBMediaProbe.h"
#include "WBProgramRun.h"
#include "WBProgramSettings.h"
#include "WBPropertyList.h"
#include "WBRecordedTake.h"
#include "WBTestFiles.h"
#include "WBTestHome.h"
#include "WBTestStatusNotifierHost.h"
#include "WBTrayMenu.h"
#include "WBWindowProbe.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

#include <xcb/xcb.h>

namespace {

const QString kEntry = QStringLiteral(".config/autostart/org.warblet.Warblet.helper.desktop");
const QString kService = QStringLiteral("org.warblet.Warblet");

QString waitForWindow(const QString& titlePattern, int timeoutMs = WBProgramRun::kReactionMs)
{
    return WBProgramRun::waitForWindow(titlePattern, timeoutMs);
}

// Asks the window to close, as its close box does (WM_DELETE_WINDOW).
bool closeWindow(const QString& window)
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return false;
    }
    const auto atom = [connection](const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return value;
    };
    xcb_client_message_event_t event = {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = xcb_window_t(window.trimmed().toUInt());
    event.type = atom("WM_PROTOCOLS");
    event.data.data32[0] = atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection, 0, event.window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&event));
    // The server drops the requests it has not read yet of a client that hangs up: a round
    // trip first, so that the event is sent before the connection goes.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    xcb_disconnect(connection);
    return true;
}

// The process that owns the scripting name, 0 when none does.
uint ownerProcess()
{
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    if (!bus->isServiceRegistered(kService))
        return 0;
    return bus->servicePid(kService).value();
}

bool processRuns(uint pid)
{
    return pid && QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)) &&
           !WBReadFile(QStringLiteral("/proc/%1/stat").arg(pid)).contains(") Z ");
}

QStringList commandLine(uint pid)
{
    QStringList arguments;
    for (const QByteArray& argument :
         WBReadFile(QStringLiteral("/proc/%1/cmdline").arg(pid)).split('\0'))
        if (!argument.isEmpty())
            arguments << QString::fromLocal8Bit(argument);
    return arguments;
}

// Asks the instance that owns the name to quit, and waits for it to be gone.
bool quitOwner()
{
    const uint pid = ownerProcess();
    if (!pid)
        return true;
    QDBusMessage quit =
        QDBusMessage::createMethodCall(kService, "/org/warblet/Warblet", kService, "Quit");
    QDBusConnection::sessionBus().call(quit, QDBus::Block, WBProgramRun::kReactionMs);
    if (QTest::qWaitFor([&] { return !processRuns(pid); }, WBProgramRun::kReactionMs))
        return true;
    ::kill(pid_t(pid), SIGKILL);
    return false;
}

class WBPreferencesProgramTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A browser stand-in first on PATH writes down each address it is given.
        ASSERT_TRUE(WBWriteScript(home.file("bin/xdg-open"),
                                  "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$HOME/xdg-open.log\"\n"));
        home.setVariable("PATH",
                         home.file("bin") + QLatin1Char(':') + qEnvironmentVariable("PATH"));
    }
    void TearDown() override
    {
        if (HasFailure())
            WBPrintLog(home);
        // The numeric keypad's lock goes back off for the tests after this one.
        if (numLockOn)
            WBProgramRun::xdotool({"key", "Num_Lock"});
        quitOwner();
        host.stop();
    }

    QString recorderWindow() { return waitForWindow(QStringLiteral("^Warblet$")); }

    // Opens the preferences from the recorder's menu bar: Warblet > Preferences... The menu
    // opens as the menu bar takes the press, before the keys that follow it come.
    QString openPreferences(const QString& recorder)
    {
        if (!WBProgramRun::click(recorder, 24, 10))
            return QString();
        WBProgramRun::xdotool({"key", "--delay", "40", "Down", "Down", "Return"});
        return waitForWindow(QStringLiteral("^(General|Recording|Actions)$"));
    }
    // Starts the program with its recorder and opens the preferences from there.
    // Takes come from the real-time "mic": the default "sine" source sends its sound in bursts
    // of two seconds, and a shorter take may get none.
    void recordFromTheMic()
    {
        ASSERT_TRUE(WBWriteSettings(home, {{"selectedRecordingDeviceUID", QStringLiteral("mic")}}));
    }
    void startAndOpenPreferences(QString* recorder, QString* window)
    {
        ASSERT_TRUE(run.start());
        *recorder = recorderWindow();
        ASSERT_FALSE(recorder->isEmpty());
        *window = openPreferences(*recorder);
        ASSERT_FALSE(window->isEmpty());
    }
    // Gives the window the keyboard and types the keys, one after the other.
    static void type(const QString& window, const QStringList& keys)
    {
        EXPECT_TRUE(WBProgramRun::key(window, keys));
    }
    // The window's content on the screen.
    QRect geometry(const QString& window) const
    {
        return windows.clientGeometry(WBWindowProbe::windowFromId(window));
    }
    // Clicks the pane's help button, at the bottom right of the window, and waits until the
    // browser has been given its page.
    void clickHelp(const QString& window)
    {
        const QRect frame = geometry(window);
        const int opened = openedURLs().size();
        WBProgramRun::click(window, frame.width() - 33, frame.height() - 27);
        EXPECT_TRUE(QTest::qWaitFor([&] { return openedURLs().size() > opened; },
                                    WBProgramRun::kReactionMs));
    }
    // Clicks a toolbar item (the panes' items stand in a row from the left) and waits for its
    // pane: the window takes the pane's title once it has taken its size.
    static void clickToolbar(const QString& window, int item, const QString& pane)
    {
        WBProgramRun::click(window, 36 + 70 * item, 30);
        EXPECT_TRUE(QTest::qWaitFor([&] { return WBProgramRun::title(window) == pane; },
                                    WBProgramRun::kReactionMs));
    }
    QStringList openedURLs() const
    {
        return QString::fromUtf8(WBReadFile(home.file("xdg-open.log")))
            .split('\n', Qt::SkipEmptyParts);
    }

    WBTestHome home;
    WBProgramRun run;
    WBWindowProbe windows;
    WBTestStatusNotifierHost host;
    bool numLockOn = false;
};

} // namespace

TEST_F(WBPreferencesProgramTest, PanesKeepTheirCornerAreRememberedAndOpenTheirHelp)
{
    QString recorder;
    QString window;
    ASSERT_NO_FATAL_FAILURE(startAndOpenPreferences(&recorder, &window));
    EXPECT_EQ(WBProgramRun::title(window), "General");
    const QRect general = geometry(window);
    clickHelp(window);

    clickToolbar(window, 1, "Recording");
    const QRect recording = geometry(window);
    EXPECT_EQ(recording.topLeft(), general.topLeft());
    EXPECT_NE(recording.size(), general.size());
    clickHelp(window);

    clickToolbar(window, 2, "Actions");
    EXPECT_EQ(geometry(window).topLeft(), general.topLeft());
    clickHelp(window);

    // Each help button gave the browser the page of its anchor, through a page without a
    // fragment (which the opener would drop) that sends the browser on to it.
    const QStringList handed = openedURLs();
    ASSERT_EQ(handed.size(), 3) << handed.join(" ").toStdString();
    const QStringList anchors = {"general_preferences", "recording_preferences", "custom_actions"};
    const QRegularExpression refresh(
        QStringLiteral("http-equiv=\"refresh\" content=\"0; url=([^\"]*)\""));
    for (int i = 0; i < 3; ++i) {
        ASSERT_FALSE(QUrl(handed[i]).hasFragment()) << handed[i].toStdString();
        const QString target =
            refresh.match(QString::fromUtf8(WBReadFile(QUrl(handed[i]).toLocalFile()))).captured(1);
        const QUrl url(target);
        EXPECT_TRUE(url.isLocalFile()) << handed[i].toStdString();
        EXPECT_TRUE(target.endsWith("#" + anchors[i])) << target.toStdString();
        EXPECT_TRUE(QFileInfo(url.toLocalFile()).isFile()) << target.toStdString();
    }

    // Escape closes the window; the next opening shows the pane shown last.
    type(window, {"Escape"});
    EXPECT_TRUE(WBProgramRun::waitUntilGone("^Actions$"));
    window = openPreferences(recorder);
    ASSERT_FALSE(window.isEmpty());
    EXPECT_EQ(WBProgramRun::title(window), "Actions");
    EXPECT_TRUE(quitOwner());
}

TEST_F(WBPreferencesProgramTest, StartAtLoginRunsTheLauncherOfAnInstallationWithASpace)
{
    // A copy of the programs in a folder whose path holds a space.
    const QString bin = home.file("Program Files/warblet/bin");
    QDir().mkpath(bin);
    for (const char* name : {"warblet", "warblet-helper"}) {
        ASSERT_TRUE(QFile::copy(QStringLiteral(WB_TEST_BINARY_DIR "/bin/") + name,
                                bin + QLatin1Char('/') + name));
        QFile(bin + QLatin1Char('/') + name)
            .setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(bin + "/warblet");
    ASSERT_TRUE(WBProgramRun::waitUntilLaunched());
    const QString recorder = recorderWindow();
    ASSERT_FALSE(recorder.isEmpty());
    const QString window = openPreferences(recorder);
    ASSERT_FALSE(window.isEmpty());
    // The pane's first control has the keyboard; the start-at-login box is next.
    type(window, {"Tab", "space"});
    const QString entry = home.file(kEntry);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return QFileInfo::exists(entry); }, WBProgramRun::kReactionMs));
    QByteArray output;
    EXPECT_EQ(WBRunProgram("desktop-file-validate", {entry}, 20000, &output), 0)
        << output.constData();
    EXPECT_TRUE(quitOwner());
    program.waitForFinished(5000);

    // The desktop starts the entry at login: the launcher starts that copy without its window.
    EXPECT_EQ(WBRunProgram("gio", {"launch", entry}, 20000, &output), 0) << output.constData();
    ASSERT_TRUE(WBProgramRun::waitUntilLaunched());
    const uint started = ownerProcess();
    EXPECT_EQ(QFileInfo(QStringLiteral("/proc/%1/exe").arg(started)).symLinkTarget(),
              bin + "/warblet");
    EXPECT_EQ(commandLine(started).mid(1), QStringList{"-S"});
    EXPECT_FALSE(WBProgramRun::hasMappedWindow("^Warblet$"));

    // Switched off in the pane of that instance, the entry goes.
    ASSERT_EQ(WBProgramRun::runToEnd({}), 0); // shows its recorder
    const QString shown = recorderWindow();
    ASSERT_FALSE(shown.isEmpty());
    const QString again = openPreferences(shown);
    ASSERT_FALSE(again.isEmpty());
    type(again, {"Tab", "space"});
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !QFileInfo::exists(entry); }, WBProgramRun::kReactionMs));
    EXPECT_TRUE(quitOwner());
}

TEST_F(WBPreferencesProgramTest, SwitchingToTheTaskbarOffersARelaunchIntoThatMode)
{
    // A panel with a tray on the session bus: Warblet starts in the tray.
    ASSERT_TRUE(host.start(WBProgramRun::kReactionMs)) << host.error().toStdString();
    ASSERT_TRUE(run.start({"-S"}));
    const QString item = host.waitForItem(WBProgramRun::kReactionMs);
    ASSERT_FALSE(item.isEmpty());
    const uint first = ownerProcess();

    // Preferences... from the tray icon's menu.
    WBTrayMenu menu(item);
    ASSERT_TRUE(menu.click("Preferences...")) << menu.error().toStdString();
    const QString window = waitForWindow("^General$");
    ASSERT_FALSE(window.isEmpty());

    // The tray box is the second after the sound: off, then "Relaunch".
    type(window, {"Tab", "Tab", "space"});
    const QString sheet = waitForWindow("^Relaunch required$");
    ASSERT_FALSE(sheet.isEmpty());
    type(sheet, {"Return"});
    ASSERT_TRUE(run.waitForExit());
    EXPECT_EQ(run.process().exitCode(), 0);

    // The new instance runs in the taskbar, brought to the front, with its recorder and menu bar.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ownerProcess() && ownerProcess() != first; },
                                WBProgramRun::kReactionMs));
    const uint second = ownerProcess();
    EXPECT_EQ(commandLine(second).mid(1), QStringList{"-f"});
    ASSERT_TRUE(WBProgramRun::waitUntilLaunched());
    EXPECT_FALSE(recorderWindow().isEmpty());
    // Launched and shown without a tray entry.
    EXPECT_EQ(host.items().size(), 1) << host.items().join(' ').toStdString();
    EXPECT_EQ(WBPropertyList::readFile(home.file(".config/Warblet/Info.plist"))
                  .toMap()
                  .value("LSUIElement"),
              "0");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const QVariantMap settings =
                WBPropertyList::readFile(home.file(".config/Warblet/org.warblet.Warblet.plist"))
                    .toMap();
            return settings.contains("hideDockAndMenu") &&
                   !settings.value("hideDockAndMenu").toBool();
        },
        WBProgramRun::kReactionMs));
    EXPECT_TRUE(quitOwner());
}

TEST_F(WBPreferencesProgramTest, TheHotKeySetInThePaneStartsAndStopsARecording)
{
    recordFromTheMic();
    ASSERT_TRUE(run.start({"-S"}));
    // The recorder opens by a second launch, the preferences from its menu.
    ASSERT_EQ(WBProgramRun::runToEnd({}), 0);
    const QString recorder = recorderWindow();
    ASSERT_FALSE(recorder.isEmpty());
    const QString window = openPreferences(recorder);
    ASSERT_FALSE(window.isEmpty());
    // Down to the shortcut control, click it, and type the shortcut.
    type(window, {"Tab", "Tab", "Tab", "Tab", "space"});
    type(window, {"ctrl+alt+r"});
    type(window, {"Escape"});
    ASSERT_TRUE(WBProgramRun::waitUntilGone("^General$"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return WBPropertyList::readFile(home.file(".config/Warblet/org.warblet.Warblet.plist"))
                       .toMap()
                       .value("recordShortcut")
                       .toMap()
                       .value("keyCode")
                       .toLongLong() == 0x72;
        },
        WBProgramRun::kReactionMs));

    // With the recorder closed, the hot key opens it and starts a recording...
    ASSERT_TRUE(closeWindow(recorder));
    ASSERT_TRUE(QTest::qWaitFor([] { return !WBProgramRun::hasMappedWindow("^Warblet$"); },
                                WBProgramRun::kReactionMs));
    WBProgramRun::xdotool({"key", "ctrl+alt+r"});
    EXPECT_FALSE(recorderWindow().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return run.property("currentFilepath").toString().endsWith(QStringLiteral(".mov")); },
        WBProgramRun::kReactionMs));
    const QString take = run.property("currentFilepath").toString();
    ASSERT_TRUE(WBWaitForSound(take, 0.5));
    // ... and, with the numeric keypad's lock on, stops it (the take's stream closes, and no
    // preview opens after a take): the next press begins a new take.
    WBProgramRun::xdotool({"key", "Num_Lock"});
    numLockOn = true;
    WBProgramRun::xdotool({"key", "ctrl+alt+r"});
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return run.captureStreams() == 0; }, WBProgramRun::kReactionMs));
    EXPECT_EQ(run.property("currentFilepath").toString(), take);
    EXPECT_TRUE(WBMediaProbe::probe(take).opened) << take.toStdString();
    WBProgramRun::xdotool({"key", "ctrl+alt+r"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return run.property("currentFilepath").toString() != take; },
                                WBProgramRun::kReactionMs));
    EXPECT_TRUE(quitOwner());
}

TEST_F(WBPreferencesProgramTest, TheInputChosenInTheRecordingPaneRecordsTheNextTake)
{
    QString recorder;
    QString window;
    ASSERT_NO_FATAL_FAILURE(startAndOpenPreferences(&recorder, &window));
    clickToolbar(window, 1, "Recording");
    ASSERT_EQ(WBProgramRun::title(window), "Recording");
    // The input pop-up has the keyboard: the test microphone by its description.
    type(window, {"T", "Escape"});
    ASSERT_TRUE(WBProgramRun::waitUntilGone("^Recording$"));
    // The server's record stream of this program's take (a stream that was not there before
    // it) reads from the chosen source.
    const QString pid = QString::number(run.process().processId());
    const auto streams = [&] {
        QProcess pactl;
        pactl.start("pactl", {"list", "source-outputs"});
        pactl.waitForFinished(5000);
        QMap<QString, QString> sources;
        for (const QString& block :
             QString::fromUtf8(pactl.readAllStandardOutput()).split("Source Output #"))
            if (block.contains("application.process.id = \"" + pid + "\""))
                sources.insert(block.section('\n', 0, 0).trimmed(),
                               QRegularExpression("Source: (\\d+)").match(block).captured(1));
        return sources;
    };
    const QMap<QString, QString> before = streams();
    ASSERT_EQ(run.call("StartOrStopRecording").type(), QDBusMessage::ReplyMessage);
    QString source;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const QMap<QString, QString> now = streams();
            for (auto stream = now.begin(); stream != now.end(); ++stream)
                if (!before.contains(stream.key()))
                    source = stream.value();
            return !source.isEmpty();
        },
        WBProgramRun::kReactionMs));
    ASSERT_EQ(run.call("StartOrStopRecording").type(), QDBusMessage::ReplyMessage);
    ASSERT_FALSE(source.isEmpty());
    QProcess sources;
    sources.start("pactl", {"list", "short", "sources"});
    sources.waitForFinished(5000);
    QString name;
    for (const QString& line : QString::fromUtf8(sources.readAllStandardOutput()).split('\n'))
        if (line.section('\t', 0, 0) == source)
            name = line.section('\t', 1, 1);
    EXPECT_EQ(name, "mic");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return WBPropertyList::readFile(home.file(".config/Warblet/org.warblet.Warblet.plist"))
                       .toMap()
                       .value("selectedRecordingDeviceUID") == "mic";
        },
        WBProgramRun::kReactionMs));
    EXPECT_TRUE(quitOwner());
}

TEST_F(WBPreferencesProgramTest, ACustomActionMadeInTheEditorRunsOnATakeAndIsMissedWhenGone)
{
    const QString script = home.file("scripts/mark.sh");
    ASSERT_TRUE(WBWriteScript(script, "#!/bin/sh\nprintf '%s' \"$1\" > \"$HOME/marked\"\n"));
    recordFromTheMic();
    QString recorder;
    QString window;
    ASSERT_NO_FATAL_FAILURE(startAndOpenPreferences(&recorder, &window));
    clickToolbar(window, 2, "Actions");
    ASSERT_EQ(WBProgramRun::title(window), "Actions");
    // "+" at the bottom left opens the editor on its name field.
    const QRect frame = geometry(window);
    ASSERT_TRUE(WBProgramRun::click(window, 34, frame.height() - 27));
    const QString editor = waitForWindow("^Custom Action$");
    ASSERT_FALSE(editor.isEmpty());
    ASSERT_TRUE(WBProgramRun::type(editor, "Mark"));
    type(editor, {"Tab", "space"});
    const QString dialog = waitForWindow("^Select Script$");
    ASSERT_FALSE(dialog.isEmpty());
    ASSERT_TRUE(WBProgramRun::type(dialog, script));
    // The name field's completion list may be open and hold the keyboard: Return goes there.
    WBProgramRun::xdotool({"key", "Return"});
    ASSERT_TRUE(WBProgramRun::waitUntilGone("^Select Script$"));
    // The editor shows the script once the dialog's run has ended; then it takes Return.
    const auto showsScript = [](const QImage& picture) {
        int ink = 0;
        for (int y = 42; y < 56; ++y)
            for (int x = 60; x < 360; ++x)
                ink += qGray(picture.pixel(x, y)) < 140;
        return ink > 30;
    };
    EXPECT_TRUE(showsScript(WBProgramRun::waitForPicture(editor, showsScript)));
    type(editor, {"Return"});
    ASSERT_TRUE(WBProgramRun::waitUntilGone("^Custom Action$"));

    // The new action is the sixth of the Actions menu.
    const QString take = WBRecordTake(run, 0.5);
    ASSERT_FALSE(take.isEmpty());
    ASSERT_TRUE(WBProgramRun::key(recorder, "ctrl+alt+6"));
    // The shell makes the file before it writes the path into it.
    (void)QTest::qWaitFor([&] { return WBReadFile(home.file("marked")) == take.toUtf8(); },
                          WBProgramRun::kReactionMs);
    EXPECT_EQ(WBReadFile(home.file("marked")), take.toUtf8());
    EXPECT_TRUE(quitOwner());

    // Its script gone, the next launch lists it; closing the window keeps it for the next one.
    ASSERT_TRUE(QFile::remove(script));
    for (int launch = 0; launch < 2; ++launch) {
        WBProgramRun again;
        ASSERT_TRUE(again.start());
        const QString missing = waitForWindow("^Missing Scripts$");
        ASSERT_FALSE(missing.isEmpty()) << "launch " << launch;
        type(missing, {"Escape"});
        EXPECT_TRUE(WBProgramRun::waitUntilGone("^Missing Scripts$"));
        EXPECT_TRUE(quitOwner());
    }
}

TEST_F(WBPreferencesProgramTest, WarbletHelpOpensTheFirstPageOfTheBook)
{
    ASSERT_TRUE(run.start());
    const QString recorder = recorderWindow();
    ASSERT_FALSE(recorder.isEmpty());
    // Help > Warblet Help, by its key.
    type(recorder, {"F1"});
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !openedURLs().isEmpty(); }, WBProgramRun::kReactionMs));
    const QUrl url(openedURLs().first());
    EXPECT_TRUE(url.isLocalFile()) << url.toString().toStdString();
    EXPECT_EQ(QFileInfo(url.toLocalFile()).fileName(), "index.html");
    EXPECT_TRUE(QFileInfo(url.toLocalFile()).isFile());
    EXPECT_TRUE(url.fragment().isEmpty());
    EXPECT_TRUE(quitOwner());
}
