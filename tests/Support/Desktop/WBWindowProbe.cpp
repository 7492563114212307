/*
 * Asks the X server, over a connection of its own, which windows exist, where they are, what state
 * they are in and what the screen shows. Each request waits for its reply before the next is sent,
 * so an answer built from several requests can span a change on the screen. Most queries rest on
 * p_atom(), p_property() and p_children(). A request that fails gives an empty, zero, false or
 * null result, so callers cannot tell a vanished window from one that lacks the property.
 */
#include "WBWindowProbe.h"

#include "WBXcbReply.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstring>

WBWindowProbe::WBWindowProbe()
{
    // The display comes from the environment, and its screen number is written to mScreen: ":0.1"
    // gives 1.
    mConnection = xcb_connect(nullptr, &mScreen);
    if (xcb_connection_has_error(mConnection))
        return;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(mConnection));
    // Screens are reached only by stepping through them in order; rem counts those left and is 0
    // once the number lies past the last one.
    for (int i = 0; i < mScreen && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (screens.rem)
        mRoot = screens.data->root;
}

WBWindowProbe::~WBWindowProbe()
{
    // Needed after a failed connect as well, since xcb_connect returns an object to release even
    // then.
    xcb_disconnect(mConnection);
}

std::uint32_t WBWindowProbe::p_atom(const char* name) const
{
    // The 0 asks the server to create the atom if it does not exist yet, so XCB_ATOM_NONE here
    // means that the request failed.
    WBXcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        mConnection, xcb_intern_atom(mConnection, 0, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : std::uint32_t(XCB_ATOM_NONE);
}

// Returns the raw bytes, copied out of the reply. A property that is stored with another type than
// the one asked for comes back empty, just like one that is not set. The length limit counts
// 32-bit units, so at most 4096 * 4 = 16384 bytes are returned.
QByteArray WBWindowProbe::p_property(Window window, const char* name, std::uint32_t type) const
{
    WBXcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        mConnection, xcb_get_property(mConnection, 0, window, p_atom(name), type, 0, 4096),
        nullptr));
    if (!reply || reply->type == XCB_ATOM_NONE)
        return QByteArray();
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}

QList<WBWindowProbe::Window> WBWindowProbe::p_children(Window parent) const
{
    QList<Window> children;
    WBXcbReply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(mConnection, xcb_query_tree(mConnection, parent), nullptr));
    if (!tree)
        return children;
    // Bottom of the stack first.
    const xcb_window_t* windows = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
        children << windows[i];
    return children;
}

// Goes through the tree level by level: each window taken from pending has its children added to
// both lists. The root itself is not in the result.
QList<WBWindowProbe::Window> WBWindowProbe::p_allWindows() const
{
    QList<Window> windows;
    QList<Window> pending = {mRoot};
    while (!pending.isEmpty()) {
        const QList<Window> children = p_children(pending.takeFirst());
        windows << children;
        pending << children;
    }
    return windows;
}

WBWindowProbe::Window WBWindowProbe::windowFromId(const QString& id)
{
    // Reads a decimal number, with white space around it allowed; text that is no number gives 0.
    return Window(id.trimmed().toULong());
}

bool WBWindowProbe::isShown(Window window) const
{
    WBXcbReply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
        mConnection, xcb_get_window_attributes(mConnection, window), nullptr));
    // Viewable means that the window and all its ancestors are mapped, so a mapped window inside
    // an unmapped one does not count as shown.
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

QRect WBWindowProbe::clientGeometry(Window window) const
{
    WBXcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(mConnection, xcb_get_geometry(mConnection, window), nullptr));
    if (!geometry)
        return QRect();
    // The geometry's own x and y are relative to the parent, which may be a window manager's
    // frame. Translating the window's point 0, 0 to the root gives its place on the screen.
    WBXcbReply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
        mConnection, xcb_translate_coordinates(mConnection, window, mRoot, 0, 0), nullptr));
    if (!origin)
        return QRect();
    return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
}

QMargins WBWindowProbe::frameExtents(Window window) const
{
    const QByteArray value = p_property(window, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL);
    // Four 32-bit numbers make 16 bytes; a missing property leaves the window without margins.
    if (value.size() != 16)
        return QMargins();
    std::uint32_t sides[4];
    std::memcpy(sides, value.constData(), sizeof sides);
    // Left, right, top, bottom.
    return QMargins(int(sides[0]), int(sides[2]), int(sides[1]), int(sides[3]));
}

QRect WBWindowProbe::frameGeometry(Window window) const
{
    const QRect client = clientGeometry(window);
    // A client at 100, 130 of 800 x 600 with extents left 1, right 2, top 30, bottom 4 gives a
    // frame at 99, 100 of 803 x 634. An empty client rectangle stays as it is, so that margins do
    // not make a window out of nothing.
    return client.isEmpty() ? client : client.marginsAdded(frameExtents(window));
}

QSize WBWindowProbe::fixedSize(Window window) const
{
    // Flags, x, y, width, height, then the least and the largest width and height.
    const QByteArray value = p_property(window, "WM_NORMAL_HINTS", XCB_ATOM_WM_SIZE_HINTS);
    if (value.size() < 9 * 4)
        return QSize();
    std::uint32_t hints[9];
    std::memcpy(hints, value.constData(), sizeof hints);
    // Bits of the flags word that say whether the least and the largest size are set; without its
    // bit, a size field means nothing.
    constexpr std::uint32_t kLeastSize = 16;
    constexpr std::uint32_t kLargestSize = 32;
    // The size is fixed only when both limits are set and agree. Flags 48 with least and largest
    // both 400 x 300 give 400 x 300; a largest width of 500 gives an invalid size.
    if ((hints[0] & (kLeastSize | kLargestSize)) != (kLeastSize | kLargestSize) ||
        hints[5] != hints[7] || hints[6] != hints[8])
        return QSize();
    return QSize(int(hints[5]), int(hints[6]));
}

QStringList WBWindowProbe::p_atomNames(Window window, const char* name, const QString& prefix) const
{
    const QByteArray value = p_property(window, name, XCB_ATOM_ATOM);
    QStringList names;
    // The value is a row of 4-byte atoms. Each is copied out, as the bytes need not be aligned for
    // a 32-bit read, and then costs one round trip for its name.
    for (int at = 0; at + 4 <= value.size(); at += 4) {
        std::uint32_t atom = 0;
        std::memcpy(&atom, value.constData() + at, 4);
        WBXcbReply<xcb_get_atom_name_reply_t> reply(
            xcb_get_atom_name_reply(mConnection, xcb_get_atom_name(mConnection, atom), nullptr));
        if (!reply)
            continue;
        QString text = QString::fromLatin1(xcb_get_atom_name_name(reply.get()),
                                           xcb_get_atom_name_name_length(reply.get()));
        // "_NET_WM_STATE_FULLSCREEN" becomes "FULLSCREEN"; a name without the prefix is kept
        // whole.
        if (text.startsWith(prefix))
            text.remove(0, prefix.size());
        names << text;
    }
    return names;
}

QStringList WBWindowProbe::windowState(Window window) const
{
    return p_atomNames(window, "_NET_WM_STATE", QStringLiteral("_NET_WM_STATE_"));
}

QStringList WBWindowProbe::allowedActions(Window window) const
{
    return p_atomNames(window, "_NET_WM_ALLOWED_ACTIONS", QStringLiteral("_NET_WM_ACTION_"));
}

WBWindowProbe::Window WBWindowProbe::activeWindow() const
{
    const QByteArray value = p_property(mRoot, "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW);
    if (value.size() != 4)
        return 0;
    Window window = 0;
    std::memcpy(&window, value.constData(), 4);
    return window;
}

WBWindowProbe::Window WBWindowProbe::focusedWindow() const
{
    WBXcbReply<xcb_get_input_focus_reply_t> focus(
        xcb_get_input_focus_reply(mConnection, xcb_get_input_focus(mConnection), nullptr));
    // These two values mean no focus and focus that follows the pointer; neither is a window to
    // walk up from.
    if (!focus || focus->focus == XCB_NONE || focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT)
        return 0;
    // A toolkit may give the focus to a window inside its own; the program's is the one that
    // names its class.
    for (Window window = focus->focus; window && window != mRoot;) {
        if (!p_property(window, "WM_CLASS", XCB_ATOM_STRING).isEmpty())
            return window;
        WBXcbReply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(mConnection, xcb_query_tree(mConnection, window), nullptr));
        // A parent that cannot be read ends the walk, and the window that holds the focus is
        // returned itself, as it is when no ancestor below the root names a class.
        window = tree ? tree->parent : 0;
    }
    return focus->focus;
}

bool WBWindowProbe::hasWindowManager() const
{
    // A window manager owns the selection named after its screen, WM_S0 for screen 0, for as long
    // as it runs.
    const QByteArray selection = "WM_S" + QByteArray::number(mScreen);
    WBXcbReply<xcb_get_selection_owner_reply_t> reply(xcb_get_selection_owner_reply(
        mConnection, xcb_get_selection_owner(mConnection, p_atom(selection.constData())), nullptr));
    return reply && reply->owner != XCB_NONE;
}

// Topmost window first, hidden ones left out. With a window manager the root's children may be
// frames, so its client list is used; without one the root's children are the windows themselves.
QList<WBWindowProbe::Window> WBWindowProbe::stackingOrder() const
{
    QList<Window> order;
    if (hasWindowManager()) {
        // Its windows bottom first; its frames and its own windows are none of them.
        const QByteArray value = p_property(mRoot, "_NET_CLIENT_LIST_STACKING", XCB_ATOM_WINDOW);
        // Read from the end to turn the order round: in a 12-byte value the offsets are 8, 4, 0,
        // so bottom-first A, B, C becomes C, B, A.
        for (int at = int(value.size()) - 4; at >= 0; at -= 4) {
            Window window = 0;
            std::memcpy(&window, value.constData() + at, 4);
            if (isShown(window))
                order << window;
        }
        return order;
    }
    QList<Window> children = p_children(mRoot);
    std::reverse(children.begin(), children.end());
    for (const Window window : children)
        if (isShown(window))
            order << window;
    return order;
}

QList<WBWindowProbe::Window> WBWindowProbe::mappedPopups(const QByteArray& windowClass) const
{
    QList<Window> popups;
    const std::uint32_t tooltip = p_atom("_NET_WM_WINDOW_TYPE_TOOLTIP");
    // Override-redirect windows are left alone by the window manager and get no frame, so popups
    // are looked for directly under the root. They are returned bottom first.
    for (const Window window : p_children(mRoot)) {
        WBXcbReply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
            mConnection, xcb_get_window_attributes(mConnection, window), nullptr));
        if (!attributes || !attributes->override_redirect ||
            attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            continue;
        // WM_CLASS holds the instance and the class name, each ended by a zero byte: "app\0App\0"
        // matches both "app" and "App".
        if (!p_property(window, "WM_CLASS", XCB_ATOM_STRING).split('\0').contains(windowClass))
            continue;
        const QByteArray types = p_property(window, "_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM);
        // The type property may list several atoms, so the tooltip's four bytes are looked for
        // anywhere in it.
        if (types.contains(QByteArray(reinterpret_cast<const char*>(&tooltip), 4)))
            continue;
        popups << window;
    }
    return popups;
}

WBWindowProbe::Window WBWindowProbe::trayIcon(const QByteArray& windowClass) const
{
    // Every window of the program speaks XEmbed; the one in the tray is shown there and is none
    // of the window manager's (it has no WM_STATE).
    const std::uint32_t xembed = p_atom("_XEMBED_INFO");
    const std::uint32_t state = p_atom("WM_STATE");
    // The tray embeds the icon inside a window of its own, so the whole tree is searched and not
    // just the root's children.
    for (const Window window : p_allWindows()) {
        if (!p_property(window, "WM_CLASS", XCB_ATOM_STRING).split('\0').contains(windowClass))
            continue;
        // Both properties have a type named like the property itself, which is why the same atoms
        // serve as the types here.
        if (isShown(window) && !p_property(window, "_XEMBED_INFO", xembed).isEmpty() &&
            p_property(window, "WM_STATE", state).isEmpty())
            return window;
    }
    return 0;
}

QImage WBWindowProbe::grab(const QRect& area) const
{
    WBXcbReply<xcb_get_geometry_reply_t> root(
        xcb_get_geometry_reply(mConnection, xcb_get_geometry(mConnection, mRoot), nullptr));
    if (!root)
        return QImage();
    const QRect whole(0, 0, root->width, root->height);
    // The server refuses an image request that reaches past the root, so the area is cut to it:
    // 100 wide from x = 1900 on a 1920 wide root leaves 20. An empty area stands for the whole
    // screen, while one wholly outside gives a null image.
    const QRect shown = area.isEmpty() ? whole : area.intersected(whole);
    if (shown.isEmpty())
        return QImage();
    WBXcbReply<xcb_get_image_reply_t> image(xcb_get_image_reply(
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
