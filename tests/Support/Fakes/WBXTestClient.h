#pragma once

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <iterator>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

// Another client of the test display: types through XTest and grabs keys of its own.
class WBXTestClient
{
public:
    WBXTestClient() : mConnection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(mConnection))
            return;
        mRoot = xcb_setup_roots_iterator(xcb_get_setup(mConnection)).data->root;
        mSymbols = xcb_key_symbols_alloc(mConnection);
    }
    ~WBXTestClient()
    {
        if (mSymbols)
            xcb_key_symbols_free(mSymbols);
        xcb_disconnect(mConnection);
    }
    bool isConnected() const { return mSymbols != nullptr; }

    xcb_keycode_t keycode(xcb_keysym_t sym)
    {
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(mSymbols, sym);
        const xcb_keycode_t code = codes ? codes[0] : 0;
        std::free(codes);
        return code;
    }
    void send(uint8_t type, xcb_keysym_t sym)
    {
        xcb_test_fake_input(mConnection, type, keycode(sym), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }
    // Presses the keys in order and releases them in reverse order, then waits until the
    // server has handled them.
    void type(std::initializer_list<xcb_keysym_t> keys)
    {
        for (const xcb_keysym_t key : keys)
            send(XCB_KEY_PRESS, key);
        for (auto key = std::rbegin(keys); key != std::rend(keys); ++key)
            send(XCB_KEY_RELEASE, *key);
        sync();
    }
    void sync()
    {
        std::free(
            xcb_get_input_focus_reply(mConnection, xcb_get_input_focus(mConnection), nullptr));
    }
    // The modifier and lock state of the keyboard.
    uint16_t state()
    {
        xcb_query_pointer_reply_t* reply =
            xcb_query_pointer_reply(mConnection, xcb_query_pointer(mConnection, mRoot), nullptr);
        const uint16_t mask = reply ? reply->mask : 0;
        std::free(reply);
        return mask;
    }
    // Whether this client could grab the combination of the key symbol.
    bool grab(xcb_keysym_t sym, uint16_t modifiers)
    {
        xcb_generic_error_t* error = xcb_request_check(
            mConnection, xcb_grab_key_checked(mConnection, 1, mRoot, modifiers, keycode(sym),
                                              XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        std::free(error);
        return error == nullptr;
    }

private:
    xcb_connection_t* mConnection;
    xcb_window_t mRoot = 0;
    xcb_key_symbols_t* mSymbols = nullptr;
};
