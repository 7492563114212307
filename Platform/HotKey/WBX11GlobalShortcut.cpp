/*
 * Talks to the X server over a private connection whose socket is watched by a notifier, so key
 * events arrive through Qt's event loop. grab turns the key into keycodes and a modifier mask, and
 * handle compares incoming presses with them to emit activated. mMasks, read from the server's
 * modifier map, is used both for grabbing and for comparing. When the keyboard map changes, the
 * masks are read again and the key is grabbed anew. If the connection breaks, the object becomes
 * unavailable for good.
 */
#include "WBX11GlobalShortcut.h"

#include <QMetaObject>
#include <QSocketNotifier>

#include <algorithm>
#include <cstdlib>

#include <xcb/xcb_keysyms.h>

namespace {

constexpr xcb_keysym_t kNumLock = 0xff7f;
constexpr xcb_keysym_t kScrollLock = 0xff14;
constexpr xcb_keysym_t kAltLeft = 0xffe9;
constexpr xcb_keysym_t kAltRight = 0xffea;
constexpr xcb_keysym_t kSuperLeft = 0xffeb;
constexpr xcb_keysym_t kSuperRight = 0xffec;
// The Lock bit is left out, so Caps Lock never affects the comparison in handle; neither do the
// mouse button bits in an event's state.
constexpr uint16_t kModifierKeys = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 |
                                   XCB_MOD_MASK_2 | XCB_MOD_MASK_3 | XCB_MOD_MASK_4 |
                                   XCB_MOD_MASK_5;

} // namespace

WBX11GlobalShortcut::WBX11GlobalShortcut(const QByteArray& displayName, QObject* parent)
    : WBGlobalShortcut(parent)
{
    int screen = 0;
    mConnection = xcb_connect(displayName.isEmpty() ? nullptr : displayName.constData(), &screen);
    // xcb_connect returns an object even on failure, and that too has to be released with
    // xcb_disconnect. The null pointer left behind is what the other methods test.
    if (xcb_connection_has_error(mConnection)) {
        xcb_disconnect(mConnection);
        mConnection = nullptr;
        return;
    }
    xcb_screen_iterator_t roots = xcb_setup_roots_iterator(xcb_get_setup(mConnection));
    // Steps to the display's default screen; the test of rem keeps the iterator on the last screen
    // at the furthest.
    for (int i = 0; i < screen && roots.rem > 1; ++i)
        xcb_screen_next(&roots);
    mRoot = roots.data->root;
    mSymbols = xcb_key_symbols_alloc(mConnection);
    // Comes after the allocation of mSymbols, which it uses to look up the modifier keys.
    readModifierMasks();
    mNotifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(mConnection),
                                                  QSocketNotifier::Read);
    connect(mNotifier.get(), &QSocketNotifier::activated, this, &WBX11GlobalShortcut::readEvents);
}

WBX11GlobalShortcut::~WBX11GlobalShortcut()
{
    ungrab();
    closeConnection();
}

// Either the key is held with all its lock combinations or nothing is. The previous grab is
// released first and does not come back if this one fails.
WBShortcutResult WBX11GlobalShortcut::grab(const WBShortcutKey& key)
{
    ungrab();
    if (!mConnection)
        return WBShortcutResult::Unavailable;

    uint16_t mask = 0;
    if (key.modifiers.testFlag(Qt::ShiftModifier))
        mask |= XCB_MOD_MASK_SHIFT;
    if (key.modifiers.testFlag(Qt::ControlModifier))
        mask |= XCB_MOD_MASK_CONTROL;
    if (key.modifiers.testFlag(Qt::AltModifier))
        mask |= mMasks.alt;
    if (key.modifiers.testFlag(Qt::MetaModifier))
        mask |= mMasks.super;
    std::vector<xcb_keycode_t> keycodes;
    // A symbol can sit on several keys, or several times on one, so repeated keycodes are dropped.
    // The list ends with XCB_NO_SYMBOL and belongs to the caller; it is null if no key makes the
    // symbol.
    if (xcb_keycode_t* found = xcb_key_symbols_get_keycode(mSymbols, key.keySym)) {
        for (const xcb_keycode_t* code = found; *code != XCB_NO_SYMBOL; ++code)
            if (std::find(keycodes.begin(), keycodes.end(), *code) == keycodes.end())
                keycodes.push_back(*code);
        std::free(found);
    }
    // Without a modifier the grab would take a plain key away from the other programs.
    if (!mask || keycodes.empty())
        return WBShortcutResult::Refused;

    // All requests are sent before the first answer is awaited, which saves a round trip for each:
    // two keycodes with eight lock combinations make 16 requests.
    std::vector<xcb_void_cookie_t> cookies;
    for (const xcb_keycode_t code : keycodes)
        for (const uint16_t locks : lockCombinations())
            cookies.push_back(xcb_grab_key_checked(mConnection, 1, mRoot, mask | locks, code,
                                                   XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    bool held = false;
    bool failed = false;
    // Goes on after an error, so that each answer is collected and each error freed. XCB_ACCESS
    // means another client holds the combination, and this outweighs other errors in the result.
    for (const xcb_void_cookie_t cookie : cookies) {
        if (xcb_generic_error_t* error = xcb_request_check(mConnection, cookie)) {
            (error->error_code == XCB_ACCESS ? held : failed) = true;
            std::free(error);
        }
    }
    // Waiting for the answers may have queued events that the socket no longer announces.
    QMetaObject::invokeMethod(this, &WBX11GlobalShortcut::readEvents, Qt::QueuedConnection);
    if (held || failed) {
        // Some combinations may have been granted before one failed; they are given back here.
        ungrabKeys(keycodes, mask);
        return held ? WBShortcutResult::HeldElsewhere : WBShortcutResult::Refused;
    }
    // Set on success alone, as isGrabbed relies on mKey. mMask is stored without lock bits, the
    // form in which handle compares.
    mKey = key;
    mKeycodes = std::move(keycodes);
    mMask = mask;
    return WBShortcutResult::Grabbed;
}

void WBX11GlobalShortcut::ungrab()
{
    if (!mKey)
        return;
    ungrabKeys(mKeycodes, mMask);
    mKey.reset();
    mKeycodes.clear();
    mMask = 0;
}

void WBX11GlobalShortcut::ungrabKeys(const std::vector<xcb_keycode_t>& keycodes, uint16_t mask)
{
    if (!mConnection)
        return;
    // Releasing a combination that another client holds leaves that client's grab alone.
    for (const xcb_keycode_t code : keycodes)
        for (const uint16_t locks : lockCombinations())
            xcb_ungrab_key(mConnection, code, mRoot, mask | locks);
    // Ungrab requests just wait in the output buffer; without the flush the keys could stay
    // grabbed until something else is sent.
    xcb_flush(mConnection);
}

// Starts from the defaults, Mod1 for Alt, Mod4 for Super and no Num Lock or Scroll Lock, which
// remain where the map names no such key or the request fails.
void WBX11GlobalShortcut::readModifierMasks()
{
    mMasks = ModifierMasks();
    xcb_get_modifier_mapping_reply_t* reply =
        xcb_get_modifier_mapping_reply(mConnection, xcb_get_modifier_mapping(mConnection), nullptr);
    if (!reply)
        return;
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(reply);
    const int perModifier = reply->keycodes_per_modifier;
    bool altFound = false;
    bool superFound = false;
    // Modifiers 3 to 7 are Mod1 to Mod5, the ones a keyboard map may give any meaning.
    for (int modifier = 3; modifier < 8; ++modifier) {
        const auto mask = uint16_t(1u << modifier);
        for (int i = 0; i < perModifier; ++i) {
            // The map is a table of eight rows, one for each modifier. With four keycodes per
            // modifier, Mod2 is row 4, starts at index 16 and has the mask 1 << 4 = 0x10. Empty
            // places hold 0 and are skipped.
            const xcb_keycode_t code = codes[modifier * perModifier + i];
            for (int column = 0; code && column < 4; ++column) {
                const xcb_keysym_t sym = xcb_key_symbols_get_keysym(mSymbols, code, column);
                // For Alt and Super the lowest modifier carrying the key wins; for the two locks
                // it is the last one found.
                if (sym == kNumLock)
                    mMasks.numLock = mask;
                else if (sym == kScrollLock)
                    mMasks.scrollLock = mask;
                else if ((sym == kAltLeft || sym == kAltRight) && !altFound)
                    mMasks.alt = mask, altFound = true;
                else if ((sym == kSuperLeft || sym == kSuperRight) && !superFound)
                    mMasks.super = mask, superFound = true;
            }
        }
    }
    std::free(reply);
}

// Builds each subset of the distinct lock masks, the empty one included. Caps Lock 0x02 and Num
// Lock 0x10 give 0, 0x02, 0x10 and 0x12; three locks give eight combinations.
std::vector<uint16_t> WBX11GlobalShortcut::lockCombinations() const
{
    std::vector<uint16_t> locks;
    for (const uint16_t lock : {uint16_t(XCB_MOD_MASK_LOCK), mMasks.numLock, mMasks.scrollLock})
        if (lock && std::find(locks.begin(), locks.end(), lock) == locks.end())
            locks.push_back(lock);
    std::vector<uint16_t> combinations;
    for (unsigned subset = 0; subset < (1u << locks.size()); ++subset) {
        uint16_t combination = 0;
        for (std::size_t i = 0; i < locks.size(); ++i)
            if (subset & (1u << i))
                combination |= locks[i];
        combinations.push_back(combination);
    }
    return combinations;
}

void WBX11GlobalShortcut::readEvents()
{
    if (!mConnection)
        return;
    // Reads until the queue is empty, because events already taken from the socket would not wake
    // the notifier again.
    while (xcb_generic_event_t* event = xcb_poll_for_event(mConnection)) {
        handle(event);
        std::free(event);
        if (!mConnection)
            return;
    }
    // On a broken connection the grab is forgotten without an ungrab request, since there is no
    // server left to receive it.
    if (xcb_connection_has_error(mConnection)) {
        mKey.reset();
        mKeycodes.clear();
        closeConnection();
    }
}

void WBX11GlobalShortcut::handle(const xcb_generic_event_t* event)
{
    // The top bit marks events sent by another client and is masked off to get the type.
    switch (event->response_type & ~0x80) {
    case XCB_KEY_PRESS: {
        const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(event);
        // While a key is held, the server sends a release and a press with the same time stamp;
        // such a press does not emit activated again.
        const bool repeat = press->detail == mReleasedKeycode && press->time == mReleaseTime;
        mReleasedKeycode = 0;
        // With Control, Alt on Mod1 and Num Lock on Mod2, the state 0x1c is reduced to 0x0c, which
        // equals the mMask of Control+Alt. An additional Shift would leave 0x0d and not match.
        const uint16_t significant = kModifierKeys & ~(mMasks.numLock | mMasks.scrollLock);
        if (mKey && !repeat && (press->state & significant) == mMask &&
            std::find(mKeycodes.begin(), mKeycodes.end(), press->detail) != mKeycodes.end())
            emit activated();
        break;
    }
    case XCB_KEY_RELEASE: {
        const auto* release = reinterpret_cast<const xcb_key_release_event_t*>(event);
        mReleasedKeycode = release->detail;
        mReleaseTime = release->time;
        break;
    }
    case XCB_MAPPING_NOTIFY: {
        auto* mapping =
            reinterpret_cast<xcb_mapping_notify_event_t*>(const_cast<xcb_generic_event_t*>(event));
        // A new order of the mouse buttons does not move any key.
        if (mapping->request == XCB_MAPPING_POINTER)
            break;
        // The keyboard changed: the key symbol may now sit on other keys.
        xcb_refresh_keyboard_mapping(mSymbols, mapping);
        readModifierMasks();
        if (mKey) {
            // Copied because grab calls ungrab, which resets mKey while the argument is still
            // needed. If the symbol is no longer on the keyboard, isGrabbed is false afterwards.
            const WBShortcutKey key = *mKey;
            grab(key);
        }
        break;
    }
    default:
        break;
    }
}

void WBX11GlobalShortcut::closeConnection()
{
    // The notifier goes first, as it watches the descriptor that xcb_disconnect closes. The
    // pointers are set to null, so the destructor can call this again after a lost connection.
    mNotifier.reset();
    if (mSymbols)
        xcb_key_symbols_free(mSymbols);
    mSymbols = nullptr;
    if (mConnection)
        xcb_disconnect(mConnection);
    mConnection = nullptr;
}
