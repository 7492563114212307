/*
 * Chooses from two environment variables and, in a Wayland session, one call of the given
 * function.
 */
#include "WBShortcutWay.h"

WBShortcutWay WBChooseShortcutWay(const QProcessEnvironment& environment,
                                  const std::function<bool()>& portalOffersShortcuts)
{
    // Either sign is enough; an empty WAYLAND_DISPLAY counts as unset.
    const bool wayland =
        environment.value(QStringLiteral("XDG_SESSION_TYPE")) == QLatin1String("wayland") ||
        !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty();
    if (!wayland)
        return WBShortcutWay::X11Grab;
    return portalOffersShortcuts() ? WBShortcutWay::Portal : WBShortcutWay::None;
}
