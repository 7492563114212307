/*
 * Runs openbox and, on request, trayer as child processes on the test's X display, and gives tests
 * the means to find windows and ask the window manager to act on them. start() goes in a fixed
 * order: the display must be connected and unmanaged, then openbox must announce itself, then
 * answer a request, and only then does the tray start. Waits on windows and selections ask the X
 * server again and again through qWaitFor, which also keeps the test's own Qt events running.
 * Requests to the window manager go as client messages to the root window, so a caller has to wait
 * for their effect separately.
 */
#include "WBTestDesktop.h"

#include "WBXcbReply.h"

#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QTest>

#include <xcb/xcb.h>

#include <cstring>
#include <functional>

namespace {

// Applies to each wait in start() separately, so the whole start can take longer.
constexpr int kStartTimeoutMs = WBProgramRun::kReactionMs;

} // namespace

WBTestDesktop::WBTestDesktop()
{
    // Set here because start() returns false without a reason of its own when there is no
    // connection.
    if (!isConnected())
        mError = QStringLiteral("no X server");
}

WBTestDesktop::~WBTestDesktop()
{
    stop();
}

bool WBTestDesktop::p_startProgram(QProcess& process, const QString& program,
                                   const QStringList& arguments)
{
    // The readAll() in the failure messages then also has what the program wrote to standard
    // error.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (process.waitForStarted(5000))
        return true;
    mError = program + QStringLiteral(" did not start: ") + process.errorString();
    return false;
}

bool WBTestDesktop::start(Tray tray)
{
    if (!isConnected())
        return false;
    if (hasWindowManager()) {
        mError = QStringLiteral("another window manager runs on the display");
        return false;
    }
    // Without a session manager; its settings are the distribution's, as a new user has them.
    if (!p_startProgram(mWindowManager, QStringLiteral("openbox"),
                        {QStringLiteral("--sm-disable")}))
        return false;
    // The wait also ends when openbox exits, so a failed start doesn't use up the whole time. The
    // second check tells that case from success.
    if (!QTest::qWaitFor(
            [&] { return mWindowManager.state() != QProcess::Running || p_windowManagerIsUp(); },
            kStartTimeoutMs) ||
        !p_windowManagerIsUp()) {
        mError = QStringLiteral("openbox did not come up: ") +
                 QString::fromLocal8Bit(mWindowManager.readAll());
        return false;
    }
    if (!p_windowManagerAnswers(kStartTimeoutMs)) {
        mError = QStringLiteral("openbox does not answer: ") +
                 QString::fromLocal8Bit(mWindowManager.readAll());
        return false;
    }
    if (tray == Tray::None)
        return true;
    // On screen 0 this is _NET_SYSTEM_TRAY_S0. Icons find their tray through the owner of this
    // selection, so a running trayer process alone is not enough.
    const QByteArray selection = "_NET_SYSTEM_TRAY_S" + QByteArray::number(p_screen());
    if (!p_startProgram(mTray, QStringLiteral("trayer"),
                        {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                         QStringLiteral("right"), QStringLiteral("--widthtype"),
                         QStringLiteral("pixel"), QStringLiteral("--width"), QStringLiteral("120"),
                         QStringLiteral("--height"), QStringLiteral("24")}))
        return false;
    if (!p_waitForSelection(selection, true, kStartTimeoutMs)) {
        mError = QStringLiteral("trayer did not take the tray: ") +
                 QString::fromLocal8Bit(mTray.readAll());
        return false;
    }
    return true;
}

void WBTestDesktop::stop()
{
    // The tray goes before the window manager that manages it. A process that ignores the polite
    // request for five seconds is killed.
    for (QProcess* process : {&mTray, &mWindowManager}) {
        if (process->state() == QProcess::NotRunning)
            continue;
        process->terminate();
        if (!process->waitForFinished(5000)) {
            process->kill();
            process->waitForFinished();
        }
    }
    if (isConnected()) {
        // Gone from the server too, so that the next desktop finds the display free.
        p_waitForSelection("_NET_SYSTEM_TRAY_S" + QByteArray::number(p_screen()), false, 5000);
        p_waitForSelection("WM_S" + QByteArray::number(p_screen()), false, 5000);
    }
}

// Waits until the selection has an owner, or has none when owned is false. A query without a reply
// counts as no owner.
bool WBTestDesktop::p_waitForSelection(const QByteArray& selection, bool owned, int timeoutMs) const
{
    const std::uint32_t atom = p_atom(selection.constData());
    const auto isOwned = [&] {
        WBXcbReply<xcb_get_selection_owner_reply_t> reply(xcb_get_selection_owner_reply(
            p_connection(), xcb_get_selection_owner(p_connection(), atom), nullptr));
        return reply && reply->owner != XCB_NONE;
    };
    if (isOwned() == owned)
        return true;
    return QTest::qWaitFor([&] { return isOwned() == owned; }, timeoutMs);
}

bool WBTestDesktop::p_windowManagerIsUp() const
{
    if (!hasWindowManager())
        return false;
    // The check window names itself, as the standard has it, once the manager has set up.
    const QByteArray check = p_property(p_root(), "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW);
    // One window id is four bytes; any other size means that no check window is announced.
    if (check.size() != 4)
        return false;
    Window window = 0;
    std::memcpy(&window, check.constData(), 4);
    // The root's property can outlive the manager that set it. Only a live check window that
    // points to itself shows that the id is current.
    const QByteArray self = p_property(window, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW);
    return self == check && !p_property(window, "_NET_WM_NAME", p_atom("UTF8_STRING")).isEmpty();
}

bool WBTestDesktop::p_windowManagerAnswers(int timeoutMs) const
{
    // Asks for the frame that a window of its own would get (_NET_REQUEST_FRAME_EXTENTS), again
    // until the answer comes: the manager takes the display before it handles what comes to it,
    // and what comes meanwhile, a request to map a window as well, may be lost.
    xcb_connection_t* connection = p_connection();
    // This window is never mapped, so the manager has no reason to frame it or give it the focus.
    const xcb_window_t window = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, p_root(), 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_client_message_event_t event = {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = p_atom("_NET_REQUEST_FRAME_EXTENTS");
    // Each round sends the request anew and then looks for the answer, which may belong to a
    // request from an earlier round.
    const auto answered = [&] {
        xcb_send_event(connection, 0, p_root(),
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&event));
        return !p_property(window, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL).isEmpty();
    };
    const bool answers = QTest::qWaitFor(answered, timeoutMs);
    xcb_destroy_window(connection, window);
    // Destroying has no reply to wait for, so without the flush the request could stay in the
    // connection's buffer.
    xcb_flush(connection);
    return answers;
}

// The pattern is searched for within the title, so it needs its own ^ and $ to match the whole:
// "Notes" would also take "My Notes", "^Notes$" would not.
WBTestDesktop::Window
WBTestDesktop::p_waitForTitle(const QString& titlePattern, int timeoutMs,
                              const std::function<QList<Window>()>& candidates) const
{
    const QRegularExpression title(titlePattern);
    const std::uint32_t utf8 = p_atom("UTF8_STRING");
    Window found = 0;
    const auto find = [&] {
        for (const Window window : candidates())
            if (title.match(QString::fromUtf8(p_property(window, "_NET_WM_NAME", utf8)))
                    .hasMatch()) {
                found = window;
                return true;
            }
        return false;
    };
    // The look before the wait lets a timeout of 0 ask for the present state.
    return find() || QTest::qWaitFor(find, timeoutMs) ? found : 0;
}

// A wmState of -1 marks a window that nobody manages, which leaves out popups and tray icons. A
// minimized window fails isShown.
WBTestDesktop::Window WBTestDesktop::waitForWindow(const QString& titlePattern, int timeoutMs) const
{
    return p_waitForTitle(titlePattern, timeoutMs, [this] {
        QList<Window> managed;
        for (const Window window : p_allWindows())
            if (isShown(window) && wmState(window) != -1)
                managed << window;
        return managed;
    });
}

QString WBTestDesktop::waitForWindowId(const QString& titlePattern, int timeoutMs) const
{
    const Window window = waitForWindow(titlePattern, timeoutMs);
    return window ? QString::number(window) : QString();
}

// The client list keeps minimized windows, so there is no test of isShown here.
WBTestDesktop::Window WBTestDesktop::waitForClient(const QString& titlePattern, int timeoutMs) const
{
    return p_waitForTitle(titlePattern, timeoutMs, [this] { return clientList(); });
}

bool WBTestDesktop::savePicture(const QString& name, const QRect& area) const
{
    // Eight pixels more on each side: an area of 100x50 at (20, 20) is grabbed as 116x66 at (12,
    // 12).
    const QImage picture = grab(area.adjusted(-8, -8, 8, 8));
    const QString folder = QStringLiteral(WB_TEST_BINARY_DIR "/artifacts/desktop");
    return !picture.isNull() && QDir().mkpath(folder) &&
           picture.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

bool WBTestDesktop::activate(Window window) const
{
    // From a pager or a panel: the user asked.
    return p_sendToRoot(window, "_NET_ACTIVE_WINDOW", 2, XCB_CURRENT_TIME);
}

// True means that the X server took the event, not that the window manager acted on it. The
// checked send waits for the server's verdict, and no error comes back as null. Data fields after
// the second stay zero.
bool WBTestDesktop::p_sendToRoot(Window window, const char* message, std::uint32_t first,
                                 std::uint32_t second) const
{
    xcb_client_message_event_t event = {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = p_atom(message);
    event.data.data32[0] = first;
    event.data.data32[1] = second;
    const xcb_void_cookie_t cookie = xcb_send_event_checked(
        p_connection(), 0, p_root(),
        XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
        reinterpret_cast<const char*>(&event));
    WBXcbReply<xcb_generic_error_t> error(xcb_request_check(p_connection(), cookie));
    return !error;
}

// A window that is merely hidden or minimized counts as gone too.
bool WBTestDesktop::waitUntilGone(Window window, int timeoutMs) const
{
    return !isShown(window) || QTest::qWaitFor([&] { return !isShown(window); }, timeoutMs);
}

// The size is read anew each round, since the program may still change it. A window without a
// fixed size gives an empty one and runs into the timeout.
bool WBTestDesktop::waitForFixedSize(Window window, int timeoutMs) const
{
    return QTest::qWaitFor(
        [&] {
            const QSize size = fixedSize(window);
            return !size.isEmpty() && clientGeometry(window).size() == size;
        },
        timeoutMs);
}

// The first round compares with a null rectangle, so a real frame needs at least two rounds. A
// window whose frame has no width on any side uses the whole timeout and still gets its last
// reading.
QRect WBTestDesktop::settledFrame(Window window, int timeoutMs) const
{
    QRect last;
    QRect frame;
    (void)QTest::qWaitFor(
        [&] {
            last = frame;
            frame = frameGeometry(window);
            return !frameExtents(window).isNull() && frame == last;
        },
        timeoutMs);
    return frame;
}

// Both waits get the full timeout, so a call can take twice as long. Whether the condition was met
// is not reported: the caller must check the returned frame.
QRect WBTestDesktop::frameWhen(Window window, const std::function<bool(const QRect&)>& condition,
                               int timeoutMs) const
{
    (void)QTest::qWaitFor(
        [&] { return !frameExtents(window).isNull() && condition(frameGeometry(window)); },
        timeoutMs);
    return settledFrame(window, timeoutMs);
}

// Returns the frame as it settled, which differs from the expected one if that never came, so a
// test can compare the two and show both.
QRect WBTestDesktop::frameWhenAt(Window window, const QRect& expected, int timeoutMs) const
{
    return frameWhen(
        window, [&](const QRect& frame) { return frame == expected; }, timeoutMs);
}

// This message has the time first and the source second, the reverse of the order in activate(); 2
// stands for a pager in both.
bool WBTestDesktop::closeWindow(Window window) const
{
    // From a pager or a panel: the user asked.
    return p_sendToRoot(window, "_NET_CLOSE_WINDOW", XCB_CURRENT_TIME, 2);
}
