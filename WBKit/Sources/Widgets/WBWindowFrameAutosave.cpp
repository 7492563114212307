/*
 * Turns window frames into text for the user defaults and back, and moves a frame onto the present
 * screens. Writing goes through storeFrame and frameString, reading through storedFrame and
 * frameFromString, with key naming the entry for both. Reading does not adjust the frame;
 * reachableFrame is a separate step that takes its screens from the caller.
 */
#include "WBWindowFrameAutosave.h"

#include "WBUserDefaults.h"

#include <QRegion>
#include <QStringList>

#include <algorithm>

QString WBWindowFrameAutosave::key(const QString& name)
{
    return QStringLiteral("NSWindow Frame ") + name;
}

QString WBWindowFrameAutosave::frameString(const QRect& frame, const QRect& screen)
{
    const QList<int> numbers = {frame.x(),  frame.y(),  frame.width(),  frame.height(),
                                screen.x(), screen.y(), screen.width(), screen.height()};
    QStringList parts;
    for (int number : numbers)
        parts.append(QString::number(number));
    return parts.join(QLatin1Char(' '));
}

std::optional<QRect> WBWindowFrameAutosave::frameFromString(const QString& string)
{
    const QStringList parts = string.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // The screen's four numbers are written but not read here, so text holding just a frame parses
    // too.
    if (parts.size() < 4)
        return std::nullopt;
    int numbers[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        numbers[i] = parts.at(i).toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    // Only the size must be positive: x and y may be negative on a screen left of or above the
    // primary one.
    if (numbers[2] <= 0 || numbers[3] <= 0)
        return std::nullopt;
    return QRect(numbers[0], numbers[1], numbers[2], numbers[3]);
}

std::optional<QRect> WBWindowFrameAutosave::storedFrame(WBUserDefaults& defaults,
                                                        const QString& name)
{
    if (!defaults.objectForKey(key(name)).isValid())
        return std::nullopt;
    return frameFromString(defaults.stringForKey(key(name)));
}

void WBWindowFrameAutosave::storeFrame(WBUserDefaults& defaults, const QString& name,
                                       const QRect& frame, const QRect& screen)
{
    defaults.setObject(key(name), frameString(frame, screen));
}

namespace {

// The start on one axis of a span of the length inside [first, first + room): as far as it fits.
int startWithin(int start, int length, int first, int room)
{
    if (length > room)
        return first;
    // With first 0, room 1920 and length 400, a start of 1800 becomes 1520. The check above keeps
    // the upper bound from falling below first, which std::clamp requires.
    return std::clamp(start, first, first + room - length);
}

} // namespace

QRect WBWindowFrameAutosave::reachableFrame(const QRect& frame, const QList<QRect>& screens)
{
    if (screens.isEmpty())
        return frame;
    // Subtracting every screen lets a frame that spans two adjoining screens count as reachable,
    // though neither holds it whole.
    QRegion off(frame);
    for (const QRect& screen : screens)
        off -= screen;
    if (off.isEmpty())
        return frame;
    const QRect* target = &screens.first();
    long long best = 0;
    for (const QRect& screen : screens) {
        const QRect overlap = frame.intersected(screen);
        const long long area = overlap.isEmpty() ? 0 : qint64(overlap.width()) * overlap.height();
        // On equal areas the earlier screen stays.
        if (area > best) {
            best = area;
            target = &screen;
        }
    }
    QRect moved = frame;
    moved.moveTo(startWithin(frame.left(), frame.width(), target->left(), target->width()),
                 startWithin(frame.top(), frame.height(), target->top(), target->height()));
    return moved;
}
