/*
 * Turns the way chosen for this session into the matching hot key object, which the caller owns.
 */
#include "WBGlobalShortcutChoice.h"

#include "WBLocalizedString.h"
#include "WBNoGlobalShortcut.h"
#include "WBPortalGlobalShortcut.h"
#include "WBShortcutWay.h"
#include "WBX11GlobalShortcut.h"

#include <QDBusConnection>
#include <QProcessEnvironment>

namespace WBGlobalShortcutChoice {

std::unique_ptr<WBGlobalShortcut> make(const QDBusConnection& bus)
{
    // The portal question is handed over as a function, so the bus is asked only if the choice
    // comes to depend on it.
    switch (WBChooseShortcutWay(QProcessEnvironment::systemEnvironment(),
                                [&bus] { return WBPortalGlobalShortcut::isOffered(bus); })) {
    case WBShortcutWay::Portal:
        return std::make_unique<WBPortalGlobalShortcut>(
            bus, WBLocalizedString("Open the recorder and start or stop a recording"));
    case WBShortcutWay::X11Grab:
        return std::make_unique<WBX11GlobalShortcut>();
    // Leaves the switch for the object below, so the caller never gets null.
    case WBShortcutWay::None:
        break;
    }
    return std::make_unique<WBNoGlobalShortcut>();
}

} // namespace WBGlobalShortcutChoice
