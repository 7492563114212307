#pragma once

#include <QList>
#include <QRect>
#include <QString>

#include <optional>

class WBUserDefaults;
class QWidget;

// A window's frame kept in the user defaults under "NSWindow Frame <name>", as the text
// "x y w h screenX screenY screenW screenH": the frame with its decoration, then the available
// area of its screen, in the desktop's coordinates (y grows downwards).
namespace WBWindowFrameAutosave {
QString key(const QString& name);
QString frameString(const QRect& frame, const QRect& screen);
// The frame of a frame string; nothing when it does not hold four numbers or more.
std::optional<QRect> frameFromString(const QString& string);

// The stored frame of the name.
std::optional<QRect> storedFrame(WBUserDefaults& defaults, const QString& name);
void storeFrame(WBUserDefaults& defaults, const QString& name, const QRect& frame,
                const QRect& screen);

// The frame where the user can reach it: unchanged while it lies wholly on the screens'
// available areas; else moved onto the area of the screen it overlaps most (the first screen
// when none), wholly when it fits there; along a side longer than the area it starts where the
// area does, so that its top-left corner is on it.
QRect reachableFrame(const QRect& frame, const QList<QRect>& screens);
} // namespace WBWindowFrameAutosave
