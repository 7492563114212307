/*
 * Checks by tables how the way to grab shortcuts follows from the session's environment and the
 * portal's offer, and how a key is written as a portal trigger.
 */
#include "WBShortcutWay.h"
#include "WBPortalGlobalShortcut.h"

#include <gtest/gtest.h>

TEST(WBShortcutWay, AWaylandSessionUsesThePortalWhereItOffersShortcutsAndOtherwiseNone)
{
    struct Case
    {
        const char* sessionType;
        const char* waylandDisplay;
        bool portalOffers;
        WBShortcutWay way;
    };
    // Either variable can mark a Wayland session, and a Wayland display outweighs a session type
    // of "x11". In such a session a portal without shortcuts gives None, with no fall back to an
    // X11 grab.
    const Case cases[] = {
        {"wayland", "", true, WBShortcutWay::Portal},
        {"wayland", "", false, WBShortcutWay::None},
        {"", "wayland-0", true, WBShortcutWay::Portal},
        {"x11", "wayland-0", false, WBShortcutWay::None},
        {"x11", "", true, WBShortcutWay::X11Grab},
        {"tty", "", true, WBShortcutWay::X11Grab},
        {"", "", true, WBShortcutWay::X11Grab},
    };
    for (const Case& c : cases) {
        QProcessEnvironment environment;
        // An empty string in the table leaves the variable unset and does not set it to an empty
        // value.
        if (*c.sessionType)
            environment.insert("XDG_SESSION_TYPE", c.sessionType);
        if (*c.waylandDisplay)
            environment.insert("WAYLAND_DISPLAY", c.waylandDisplay);
        int asked = 0;
        const WBShortcutWay way = WBChooseShortcutWay(environment, [&] {
            ++asked;
            return c.portalOffers;
        });
        EXPECT_EQ(way, c.way) << c.sessionType << " " << c.waylandDisplay;
        // Outside a Wayland session the portal is not asked at all.
        EXPECT_EQ(asked, c.way == WBShortcutWay::X11Grab ? 0 : 1) << c.sessionType;
    }
}

TEST(WBPortalGlobalShortcut, KeysAreWrittenInThePortalsTriggerNotation)
{
    struct Case
    {
        quint32 keySym;
        Qt::KeyboardModifiers modifiers;
        const char* trigger;
    };
    // Modifiers come out as CTRL, ALT, SHIFT, LOGO whatever the order of the flags. A symbol
    // without a name is written by its code point: 0x100263a less the Unicode offset 0x1000000
    // gives U263A.
    const Case cases[] = {
        {0x72, Qt::ControlModifier | Qt::AltModifier, "CTRL+ALT+r"},
        {0xffc6, Qt::ShiftModifier | Qt::MetaModifier, "SHIFT+LOGO+F9"},
        {0x20, Qt::MetaModifier | Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier,
         "CTRL+ALT+SHIFT+LOGO+space"},
        {0x31, Qt::ControlModifier, "CTRL+1"},
        {0xffb5, Qt::AltModifier, "ALT+KP_5"},
        {0x20ac, Qt::ControlModifier, "CTRL+EuroSign"},
        {0x100263a, Qt::ControlModifier, "CTRL+U263A"},
        // No name, no trigger.
        {0, Qt::ControlModifier, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WBPortalGlobalShortcut::triggerForKey({c.keySym, c.modifiers}),
                  QString::fromLatin1(c.trigger))
            << std::hex << c.keySym;
}
