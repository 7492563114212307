/*
 * Runs the built program as a child process and drives it from outside: over the session bus for
 * its methods and properties, and through xdotool, xwininfo, xprop and pactl for its windows,
 * input and capture streams. Starting, exit and stream counts concern mProcess, while the bus
 * name, the calls and the windows are looked up on the whole bus and display and so also reach an
 * instance started elsewhere. A test starts the program, waits until it answers, and then sends
 * input, which is held back while a pop-up is open. Most waits poll through QTest::qWaitFor, which
 * keeps the test's own event loop turning.
 */
#include "WBProgramRun.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusPendingCall>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

#include <cstdio>

namespace {
const QString kService = QStringLiteral("org.warblet.Warblet");
const QString kPath = QStringLiteral("/org/warblet/Warblet");
const QString kInterface = QStringLiteral("org.warblet.Warblet");

// What the tool prints; empty when it failed.
QString output(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(tool, arguments);
    // The wait also fails when the tool cannot be started, so a missing tool gives an empty string
    // too.
    if (!process.waitForFinished(WBProgramRun::kReactionMs) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}
} // namespace

WBProgramRun::WBProgramRun()
{
    // The program's output goes straight to the test's own, so there is nothing to read from
    // mProcess.
    mProcess.setProcessChannelMode(QProcess::ForwardedChannels);
}

WBProgramRun::~WBProgramRun()
{
    // SIGTERM comes first, so that the program can end in its own way; only after five seconds is
    // it killed. The last wait reaps it before the QProcess goes.
    if (mProcess.state() != QProcess::NotRunning) {
        mProcess.terminate();
        if (!mProcess.waitForFinished(5000)) {
            mProcess.kill();
            mProcess.waitForFinished();
        }
    }
}

QString WBProgramRun::program()
{
    return QStringLiteral(WB_TEST_BINARY_DIR "/bin/warblet");
}

bool WBProgramRun::nameIsOwned()
{
    // True whichever process owns the name, which lets waitUntilLaunched serve for instances this
    // object did not start.
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(kService);
}

bool WBProgramRun::start(const QStringList& arguments, int timeoutMs)
{
    // Each wait inside gets the whole timeoutMs, so a failing start can take longer than that in
    // total.
    return startUntilNamed(arguments, timeoutMs) && waitUntilLaunched(timeoutMs);
}

bool WBProgramRun::startUntilNamed(const QStringList& arguments, int timeoutMs)
{
    // The first word is what gets started: with an empty prefix the program itself, with the
    // prefix {"a", "b"} and the argument "-S" the command "a b <program> -S", where mProcess holds
    // the process of "a".
    const QStringList command = mCommandPrefix + QStringList{program()} + arguments;
    mProcess.start(command.first(), command.mid(1));
    if (!mProcess.waitForStarted()) {
        std::fprintf(stderr, "%s did not start: %s\n", qPrintable(program()),
                     qPrintable(mProcess.errorString()));
        return false;
    }
    // The wait also ends when the process does, so that a crash at the start is reported at once
    // and not after the timeout. The state is looked at again below because either condition may
    // have ended it.
    const bool owned = QTest::qWaitFor(
        [&] { return mProcess.state() != QProcess::Running || nameIsOwned(); }, timeoutMs);
    if (mProcess.state() != QProcess::Running) {
        std::fprintf(stderr, "%s ended as it started, %s %d\n", qPrintable(program()),
                     mProcess.exitStatus() == QProcess::NormalExit ? "with status" : "by signal",
                     mProcess.exitCode());
        return false;
    }
    return owned;
}

bool WBProgramRun::waitUntilLaunched(int timeoutMs)
{
    // The name comes before the launch; its objects answer from the event loop, after it.
    return QTest::qWaitFor([] { return nameIsOwned(); }, timeoutMs) && waitForAnswer(timeoutMs);
}

bool WBProgramRun::waitForAnswer(int timeoutMs)
{
    // The value is of no interest, only that a reply without an error comes. The question is put
    // once, so the name must be owned before.
    QDBusMessage get = QDBusMessage::createMethodCall(
        kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get.setArguments({kInterface, QStringLiteral("currentFilepath")});
    // Asked without blocking: stand-ins of the test's own (a portal, a watcher) answer the
    // program meanwhile.
    const QDBusPendingCall answer = QDBusConnection::sessionBus().asyncCall(get, timeoutMs);
    return QTest::qWaitFor([&] { return answer.isFinished(); }, timeoutMs) && !answer.isError();
}

int WBProgramRun::runToEnd(const QStringList& arguments, int timeoutMs)
{
    // A process of its own, so mProcess and an instance it runs stay as they are. This suits a
    // second launch that hands over to the first and exits. -1 stands for a timeout, a failed
    // start or a crash.
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program(), arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

bool WBProgramRun::waitForExit(int timeoutMs)
{
    // True at once when nothing was started.
    return QTest::qWaitFor([&] { return mProcess.state() == QProcess::NotRunning; }, timeoutMs);
}

testing::AssertionResult WBProgramRun::quit(int timeoutMs)
{
    const QDBusMessage reply = call(QStringLiteral("Quit"));
    const bool answered = reply.type() == QDBusMessage::ReplyMessage;
    // Waited for even without an answer, so that a test that goes on finds the program ended.
    const bool ended = waitForExit(timeoutMs);
    // The exit status says something only once the process has ended. Success takes all three: an
    // answer, a normal end and status 0.
    const bool normal = ended && mProcess.exitStatus() == QProcess::NormalExit;
    if (answered && normal && mProcess.exitCode() == 0)
        return testing::AssertionSuccess();
    testing::AssertionResult failure = testing::AssertionFailure();
    // Both parts can appear: no answer and then exit code 1 reads "Quit was not answered: ...; the
    // program ended with status 1".
    if (!answered)
        failure << "Quit was not answered: " << reply.errorMessage().toStdString() << "; ";
    if (!ended)
        failure << "the program did not end";
    else if (!normal)
        failure << "the program crashed";
    else
        failure << "the program ended with status " << mProcess.exitCode();
    return failure;
}

bool WBProgramRun::quitIfRunning(int timeoutMs)
{
    if (mProcess.state() == QProcess::NotRunning)
        return true;
    // The reply is dropped: only the end counts here, whatever the exit status.
    call(QStringLiteral("Quit"));
    return waitForExit(timeoutMs);
}

QDBusMessage WBProgramRun::call(const QString& method, const QVariantList& arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    message.setArguments(arguments);
    // Blocks the test's event loop until the reply or kReactionMs, so objects the test itself
    // serves from that loop cannot answer meanwhile. A failure comes back as a message of another
    // type than ReplyMessage.
    return QDBusConnection::sessionBus().call(message, QDBus::Block, kReactionMs);
}

QVariant WBProgramRun::property(const QString& name)
{
    QDBusMessage message = QDBusMessage::createMethodCall(
        kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    message.setArguments({kInterface, name});
    const QDBusMessage reply =
        QDBusConnection::sessionBus().call(message, QDBus::Block, kReactionMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return QVariant();
    // Get wraps the value in a D-Bus variant, which is taken off here. A failed call gives an
    // invalid QVariant, whose toString() is empty.
    return reply.arguments().first().value<QDBusVariant>().variant();
}

int WBProgramRun::captureStreams() const
{
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"),
                {QStringLiteral("list"), QStringLiteral("source-outputs")});
    // -1 keeps a failing pactl apart from 0, no open stream.
    if (!pactl.waitForFinished(5000) || pactl.exitCode() != 0)
        return -1;
    // The quotes belong to the match: without the closing one, process 12 would also count the
    // streams of process 123.
    return int(
        QString::fromUtf8(pactl.readAllStandardOutput())
            .count(QStringLiteral("application.process.id = \"%1\"").arg(mProcess.processId())));
}

bool WBProgramRun::hasMappedWindow(const QString& title)
{
    return !windowIds(title).isEmpty();
}

QStringList WBProgramRun::windowIds(const QString& titlePattern)
{
    // The pattern is a regular expression that may match part of a title: "^Warblet$" finds the
    // recorder only, "Warblet" also "Warblet Is Already Running".
    return output(QStringLiteral("xdotool"),
                  {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                   QStringLiteral("--name"), titlePattern})
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString WBProgramRun::windowId(const QString& titlePattern)
{
    return windowIds(titlePattern).value(0).trimmed();
}

QString WBProgramRun::title(const QString& window)
{
    return output(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), window}).trimmed();
}

QString WBProgramRun::waitForWindow(const QString& titlePattern, int timeoutMs)
{
    QString window;
    const bool mapped = QTest::qWaitFor(
        [&] {
            window = windowId(titlePattern);
            return !window.isEmpty();
        },
        timeoutMs);
    return mapped ? window : QString();
}

bool WBProgramRun::waitUntilGone(const QString& titlePattern, int timeoutMs)
{
    // True at once for a window that has not been mapped yet, so wait for it to appear first.
    return QTest::qWaitFor([&] { return windowId(titlePattern).isEmpty(); }, timeoutMs);
}

QImage WBProgramRun::picture(const QString& window)
{
    // xdotool prints ids in decimal, as toULongLong reads them. The id must not be empty: it would
    // become 0, for which grabWindow takes the whole screen.
    return QGuiApplication::primaryScreen()->grabWindow(WId(window.toULongLong())).toImage();
}

bool WBProgramRun::isDrawn(const QImage& picture)
{
    qint64 black = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            black += (picture.pixel(x, y) & 0xffffff) == 0;
    // Drawn means that less than a fiftieth of the pixels is pure black, alpha left aside. In a
    // picture of 400 by 300, 2399 black pixels pass (119950 < 120000) and 2400 do not.
    return !picture.isNull() && black * 50 < qint64(picture.width()) * picture.height();
}

QImage WBProgramRun::waitForPicture(const QString& window,
                                    const std::function<bool(const QImage&)>& shows, int timeoutMs)
{
    QImage taken;
    (void)QTest::qWaitFor(
        [&] {
            taken = picture(window);
            // The caller's check sees only pictures that passed isDrawn, so never a null one.
            // Without a check, being drawn is enough.
            return isDrawn(taken) && (!shows || shows(taken));
        },
        timeoutMs);
    // After a timeout this is the last picture taken, so the caller has to check it again.
    return taken;
}

namespace {

// Whether a menu or another pop-up of the display is mapped (a top-level window the window
// manager does not place, other than a tooltip; an icon embedded in a tray is not one). While it
// is, it holds the keyboard and the pointer, whichever window has the focus; a program lets go
// of them only once it has sent what it did before (on a busy machine, say, after it has synced
// a file).
bool popupIsOpen()
{
    // The class name pattern "." matches any name that is not empty, so pop-ups without a title
    // are found as well.
    for (const QString& window : output(QStringLiteral("xdotool"),
                                        {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                         QStringLiteral("--classname"), QStringLiteral(".")})
                                     .split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString info =
            output(QStringLiteral("xwininfo"), {QStringLiteral("-tree"), QStringLiteral("-stats"),
                                                QStringLiteral("-id"), window});
        static const QRegularExpression topLevel(
            QStringLiteral("Parent window id: 0x[0-9a-f]+ \\(the root window\\)"));
        // A window that went away since the search gives empty output and is passed over here.
        if (!info.contains(QStringLiteral("Override Redirect State: yes")) ||
            !info.contains(topLevel))
            continue;
        if (!output(QStringLiteral("xprop"),
                    {QStringLiteral("-id"), window, QStringLiteral("_NET_WM_WINDOW_TYPE")})
                 .contains(QStringLiteral("_NET_WM_WINDOW_TYPE_TOOLTIP")))
            return true;
    }
    return false;
}

// Key events go to the window that has the focus when the server takes them: the focus is
// given, and waited for, right before.
bool focus(const QString& window)
{
    // An open pop-up would take the keys in spite of the focus, so its end is awaited first;
    // --sync then returns once the window has the focus.
    return WBProgramRun::waitUntilNoPopup() &&
           WBProgramRun::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
}

} // namespace

bool WBProgramRun::waitUntilDrawn(const QString& window, int timeoutMs)
{
    return QTest::qWaitFor([&] { return isDrawn(picture(window)); }, timeoutMs);
}

bool WBProgramRun::waitForPopup(int timeoutMs)
{
    return QTest::qWaitFor([] { return popupIsOpen(); }, timeoutMs);
}

// Input for a window goes there once no pop-up holds the keyboard and the pointer.
bool WBProgramRun::waitUntilNoPopup(int timeoutMs)
{
    return QTest::qWaitFor([] { return !popupIsOpen(); }, timeoutMs);
}

bool WBProgramRun::chooseFromMenu(const QString& window, int x, int y, const QStringList& keys)
{
    // The open menu has the keyboard, whichever window has the focus.
    return click(window, x, y) && waitForPopup() &&
           xdotool(
               QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("40")} +
               keys);
}

bool WBProgramRun::choosePreferences(const QString& recorder)
{
    // The entry is chosen by its place in the menu, so a change of the entries above it needs
    // other keys here.
    return chooseFromMenu(
        recorder, 24, 10,
        {QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")});
}

bool WBProgramRun::click(const QString& window, int x, int y, int button)
{
    // The coordinates count from the window's top left corner. True says that xdotool sent the
    // click, not that the program has reacted to it.
    return waitUntilNoPopup() && xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"),
                                          window, QString::number(x), QString::number(y),
                                          QStringLiteral("click"), QString::number(button)});
}

bool WBProgramRun::key(const QString& window, const QString& keys)
{
    // One string is one press, with its modifiers: "ctrl+alt+6" is a single shortcut, while the
    // list {"Tab", "space"} is two presses in turn.
    return key(window, QStringList{keys});
}

bool WBProgramRun::key(const QString& window, const QStringList& keys)
{
    return focus(window) && xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"),
                                                QStringLiteral("40")} +
                                    keys);
}

bool WBProgramRun::type(const QString& window, const QString& text)
{
    // The text is typed letter by letter: "Return" gives six letters here, but the Return key in
    // key().
    return focus(window) &&
           xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text});
}

bool WBProgramRun::xdotool(const QStringList& arguments)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), arguments);
    return xdotool.waitForFinished(kReactionMs) && xdotool.exitCode() == 0;
}
