#include "WBTestDesktop.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr int kStartTimeoutMs = WBProgramRun::kReactionMs;

template <typename T> struct Freed
{
    void operator()(T* reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, Freed<T>>;

} // namespace

WBTestDesktop::WBTestDesktop()
{
    mConnection = xcb_connect(nullptr, &mScreen);
    if (xcb_connection_has_error(mConnection)) {
        mError = QStringLiteral("no X server");
        return;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(mConnection));
    for (int i = 0; i < mScreen && screens.rem; ++i)
        xcb_screen_next(&screens);
    mRoot = screens.data->root;
}

WBTestDesktop::~WBTestDesktop()
{
    stop();
    xcb_disconnect(mConnection);
}

bool WBTestDesktop::p_startProgram(QProcess& process, const QString& program,
                                   const QStringList& arguments)
{
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (process.waitForStarted(5000))
        return true;
    mError = program + QStringLiteral(" did not start: ") + process.errorString();
    return false;
}

bool WBTestDesktop::start(Tray tray)
{
    if (!mRoot)
        return false;
    if (!p_waitForSelection("WM_S" + QByteArray::number(mScreen), false, 0)) {
        mError = QStringLiteral("another window manager runs on the display");
        return false;
    }
    // Without a session manager; its settings are the distribution's, as a new user has them.
    if (!p_startProgram(mWindowManager, QStringLiteral("openbox"),
                        {QStringLiteral("--sm-disable")}))
        return false;
    if (!QTest::qWaitFor(
            [&] { return mWindowManager.state() != QProcess::Running || p_windowManagerIsUp(); },
            kStartTimeoutMs) ||
        !p_windowManagerIsUp()) {
        mError = QStringLiteral("openbox did not come up: ") +
                 QString::fromLocal8Bit(mWindowManager.readAll());
        return false;
    }
    if (!p_windowManagerManages()) {
        mError = QStringLiteral("openbox frames no window: ") +
                 QString::fromLocal8Bit(mWindowManager.readAll());
        return false;
    }
    if (tray == Tray::None)
        return true;
    const QByteArray selection = "_NET_SYSTEM_TRAY_S" + QByteArray::number(mScreen);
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
    for (QProcess* process : {&mTray, &mWindowManager}) {
        if (process->state() == QProcess::NotRunning)
            continue;
        process->terminate();
        if (!process->waitForFinished(5000)) {
            process->kill();
            process->waitForFinished();
        }
    }
    if (mRoot) {
        // Gone from the server too, so that the next desktop finds the display free.
        p_waitForSelection("_NET_SYSTEM_TRAY_S" + QByteArray::number(mScreen), false, 5000);
        p_waitForSelection("WM_S" + QByteArray::number(mScreen), false, 5000);
    }
}

std::uint32_t WBTestDesktop::p_atom(const char* name) const
{
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        mConnection, xcb_intern_atom(mConnection, 0, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : std::uint32_t(XCB_ATOM_NONE);
}

QByteArray WBTestDesktop::p_property(Window window, const char* name, std::uint32_t type) const
{
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        mConnection, xcb_get_property(mConnection, 0, window, p_atom(name), type, 0, 4096),
        nullptr));
    if (!reply || reply->type == XCB_ATOM_NONE)
        return QByteArray();
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}

bool WBTestDesktop::p_waitForSelection(const QByteArray& selection, bool owned, int timeoutMs) const
{
    const std::uint32_t atom = p_atom(selection.constData());
    const auto isOwned = [&] {
        Reply<xcb_get_selection_owner_reply_t> reply(xcb_get_selection_owner_reply(
            mConnection, xcb_get_selection_owner(mConnection, atom), nullptr));
        return reply && reply->owner != XCB_NONE;
    };
    if (isOwned() == owned)
        return true;
    return QTest::qWaitFor([&] { return isOwned() == owned; }, timeoutMs);
}

bool WBTestDesktop::p_windowManagerIsUp() const
{
    if (!p_waitForSelection("WM_S" + QByteArray::number(mScreen), true, 0))
        return false;
    // The check window names itself, as the standard has it, once the manager has set up.
    const QByteArray check = p_property(mRoot, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW);
    if (check.size() != 4)
        return false;
    Window window = 0;
    std::memcpy(&window, check.constData(), 4);
    const QByteArray self = p_property(window, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW);
    return self == check && !p_property(window, "_NET_WM_NAME", p_atom("UTF8_STRING")).isEmpty();
}

bool WBTestDesktop::p_windowManagerManages() const
{
    // Up, the manager may still be setting itself up: a window mapped meanwhile can go
    // unmanaged. A window of the desktop's own is mapped until the manager takes it.
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(mConnection));
    for (int i = 0; i < mScreen && screens.rem; ++i)
        xcb_screen_next(&screens);
    const Window probe = xcb_generate_id(mConnection);
    xcb_create_window(mConnection, XCB_COPY_FROM_PARENT, probe, mRoot, 0, 0, 10, 10, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screens.data->root_visual, 0, nullptr);
    const std::uint32_t state = p_atom("WM_STATE");
    bool managed = false;
    QElapsedTimer elapsed;
    elapsed.start();
    while (!managed && elapsed.elapsed() < kStartTimeoutMs) {
        xcb_map_window(mConnection, probe);
        xcb_flush(mConnection);
        managed =
            QTest::qWaitFor([&] { return !p_property(probe, "WM_STATE", state).isEmpty(); }, 200);
    }
    xcb_destroy_window(mConnection, probe);
    xcb_flush(mConnection);
    return managed;
}

WBTestDesktop::Window WBTestDesktop::windowFromId(const QString& id)
{
    return Window(id.trimmed().toULong());
}

WBTestDesktop::Window WBTestDesktop::waitForWindow(const QString& titlePattern, int timeoutMs) const
{
    const QRegularExpression title(titlePattern);
    const std::uint32_t state = p_atom("WM_STATE");
    const std::uint32_t utf8 = p_atom("UTF8_STRING");
    Window found = 0;
    const auto find = [&] {
        for (const Window window : p_allWindows()) {
            if (!isShown(window) || p_property(window, "WM_STATE", state).isEmpty())
                continue;
            if (title.match(QString::fromUtf8(p_property(window, "_NET_WM_NAME", utf8)))
                    .hasMatch()) {
                found = window;
                return true;
            }
        }
        return false;
    };
    return find() || QTest::qWaitFor(find, timeoutMs) ? found : 0;
}

bool WBTestDesktop::isShown(Window window) const
{
    Reply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
        mConnection, xcb_get_window_attributes(mConnection, window), nullptr));
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

bool WBTestDesktop::waitUntilGone(Window window, int timeoutMs) const
{
    return !isShown(window) || QTest::qWaitFor([&] { return !isShown(window); }, timeoutMs);
}

QRect WBTestDesktop::clientGeometry(Window window) const
{
    Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(mConnection, xcb_get_geometry(mConnection, window), nullptr));
    if (!geometry)
        return QRect();
    Reply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
        mConnection, xcb_translate_coordinates(mConnection, window, mRoot, 0, 0), nullptr));
    if (!origin)
        return QRect();
    return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
}

QSize WBTestDesktop::fixedSize(Window window) const
{
    // Flags, x, y, width, height, then the least and the largest width and height.
    const QByteArray value = p_property(window, "WM_NORMAL_HINTS", XCB_ATOM_WM_SIZE_HINTS);
    if (value.size() < 9 * 4)
        return QSize();
    std::uint32_t hints[9];
    std::memcpy(hints, value.constData(), sizeof hints);
    constexpr std::uint32_t kLeastSize = 16;
    constexpr std::uint32_t kLargestSize = 32;
    if ((hints[0] & (kLeastSize | kLargestSize)) != (kLeastSize | kLargestSize) ||
        hints[5] != hints[7] || hints[6] != hints[8])
        return QSize();
    return QSize(int(hints[5]), int(hints[6]));
}

bool WBTestDesktop::waitForFixedSize(Window window, int timeoutMs) const
{
    return QTest::qWaitFor(
        [&] {
            const QSize size = fixedSize(window);
            return !size.isEmpty() && clientGeometry(window).size() == size;
        },
        timeoutMs);
}

QMargins WBTestDesktop::frameExtents(Window window) const
{
    const QByteArray value = p_property(window, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL);
    if (value.size() != 16)
        return QMargins();
    std::uint32_t sides[4];
    std::memcpy(sides, value.constData(), sizeof sides);
    // Left, right, top, bottom.
    return QMargins(int(sides[0]), int(sides[2]), int(sides[1]), int(sides[3]));
}

QRect WBTestDesktop::frameGeometry(Window window) const
{
    const QRect client = clientGeometry(window);
    return client.isEmpty() ? client : client.marginsAdded(frameExtents(window));
}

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

QRect WBTestDesktop::frameWhen(Window window, const std::function<bool(const QRect&)>& condition,
                               int timeoutMs) const
{
    (void)QTest::qWaitFor(
        [&] { return !frameExtents(window).isNull() && condition(frameGeometry(window)); },
        timeoutMs);
    return settledFrame(window, timeoutMs);
}

QRect WBTestDesktop::frameWhenAt(Window window, const QRect& expected, int timeoutMs) const
{
    return frameWhen(
        window, [&](const QRect& frame) { return frame == expected; }, timeoutMs);
}

QStringList WBTestDesktop::allowedActions(Window window) const
{
    return p_atomNames(p_property(window, "_NET_WM_ALLOWED_ACTIONS", XCB_ATOM_ATOM),
                       QStringLiteral("_NET_WM_ACTION_"));
}

QStringList WBTestDesktop::p_atomNames(const QByteArray& atoms, const QString& prefix) const
{
    QStringList names;
    for (int at = 0; at + 4 <= atoms.size(); at += 4) {
        std::uint32_t atom = 0;
        std::memcpy(&atom, atoms.constData() + at, 4);
        Reply<xcb_get_atom_name_reply_t> name(
            xcb_get_atom_name_reply(mConnection, xcb_get_atom_name(mConnection, atom), nullptr));
        if (!name)
            continue;
        QString text = QString::fromLatin1(xcb_get_atom_name_name(name.get()),
                                           xcb_get_atom_name_name_length(name.get()));
        if (text.startsWith(prefix))
            text.remove(0, prefix.size());
        names << text;
    }
    return names;
}

QList<WBTestDesktop::Window> WBTestDesktop::p_allWindows() const
{
    QList<Window> windows;
    QList<Window> pending = {mRoot};
    while (!pending.isEmpty()) {
        const Window parent = pending.takeFirst();
        Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(mConnection, xcb_query_tree(mConnection, parent), nullptr));
        if (!tree)
            continue;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            windows << children[i];
            pending << children[i];
        }
    }
    return windows;
}

QList<WBTestDesktop::Window> WBTestDesktop::mappedPopups(const QByteArray& windowClass) const
{
    QList<Window> popups;
    Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(mConnection, xcb_query_tree(mConnection, mRoot), nullptr));
    if (!tree)
        return popups;
    const std::uint32_t tooltip = p_atom("_NET_WM_WINDOW_TYPE_TOOLTIP");
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        const Window window = children[i];
        Reply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
            mConnection, xcb_get_window_attributes(mConnection, window), nullptr));
        if (!attributes || !attributes->override_redirect ||
            attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            continue;
        if (!p_property(window, "WM_CLASS", XCB_ATOM_STRING).split('\0').contains(windowClass))
            continue;
        const QByteArray types = p_property(window, "_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM);
        if (types.contains(QByteArray(reinterpret_cast<const char*>(&tooltip), 4)))
            continue;
        popups << window;
    }
    return popups;
}

WBTestDesktop::Window WBTestDesktop::trayIcon(const QByteArray& windowClass) const
{
    // Every window of the program speaks XEmbed; the one in the tray is shown there and is none
    // of the window manager's (it has no WM_STATE).
    const std::uint32_t xembed = p_atom("_XEMBED_INFO");
    const std::uint32_t state = p_atom("WM_STATE");
    for (const Window window : p_allWindows()) {
        if (!p_property(window, "WM_CLASS", XCB_ATOM_STRING).split('\0').contains(windowClass))
            continue;
        Reply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
            mConnection, xcb_get_window_attributes(mConnection, window), nullptr));
        if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
            !p_property(window, "_XEMBED_INFO", xembed).isEmpty() &&
            p_property(window, "WM_STATE", state).isEmpty())
            return window;
    }
    return 0;
}

bool WBTestDesktop::closeWindow(Window window) const
{
    xcb_client_message_event_t event = {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = p_atom("_NET_CLOSE_WINDOW");
    event.data.data32[0] = XCB_CURRENT_TIME;
    event.data.data32[1] = 2; // from a pager or a panel: the user asked
    const xcb_void_cookie_t cookie = xcb_send_event_checked(
        mConnection, 0, mRoot,
        XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
        reinterpret_cast<const char*>(&event));
    Reply<xcb_generic_error_t> error(xcb_request_check(mConnection, cookie));
    return !error;
}

QImage WBTestDesktop::grab(const QRect& area) const
{
    Reply<xcb_get_geometry_reply_t> root(
        xcb_get_geometry_reply(mConnection, xcb_get_geometry(mConnection, mRoot), nullptr));
    if (!root)
        return QImage();
    const QRect whole(0, 0, root->width, root->height);
    const QRect shown = area.isEmpty() ? whole : area.intersected(whole);
    if (shown.isEmpty())
        return QImage();
    Reply<xcb_get_image_reply_t> image(xcb_get_image_reply(
        mConnection,
        xcb_get_image(mConnection, XCB_IMAGE_FORMAT_Z_PIXMAP, mRoot, int16_t(shown.x()),
                      int16_t(shown.y()), uint16_t(shown.width()), uint16_t(shown.height()), ~0u),
        nullptr));
    // A 24-bit screen keeps its pixels as 32-bit words, blue first, as QImage's RGB32 does.
    if (!image || image->depth != 24 ||
        xcb_get_image_data_length(image.get()) != shown.width() * shown.height() * 4)
        return QImage();
    QImage picture(shown.size(), QImage::Format_RGB32);
    const uchar* data = xcb_get_image_data(image.get());
    for (int row = 0; row < shown.height(); ++row)
        std::memcpy(picture.scanLine(row), data + row * shown.width() * 4,
                    size_t(shown.width()) * 4);
    return picture;
}
