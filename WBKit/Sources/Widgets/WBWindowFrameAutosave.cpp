#include "WBWindowFrameAutosave.h"

#include "WBUserDefaults.h"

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
    if (parts.size() < 4)
        return std::nullopt;
    int numbers[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        numbers[i] = parts.at(i).toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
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

QRect WBWindowFrameAutosave::reachableFrame(const QRect& frame, const QList<QRect>& screens)
{
    if (screens.isEmpty())
        return frame;
    // The band the window is dragged by, and how much of it must be on a screen.
    constexpr int kGrabHeight = 20;
    constexpr int kGrabWidth = 40;
    const QRect grab(frame.x(), frame.y(), frame.width(), std::min(kGrabHeight, frame.height()));
    for (const QRect& screen : screens) {
        const QRect onScreen = grab.intersected(screen);
        if (onScreen.width() >= std::min(kGrabWidth, frame.width()) && onScreen.height() > 0)
            return frame;
    }
    const QRect* target = &screens.first();
    long long best = 0;
    for (const QRect& screen : screens) {
        const QRect overlap = frame.intersected(screen);
        const long long area = overlap.isEmpty() ? 0 : qint64(overlap.width()) * overlap.height();
        if (area > best) {
            best = area;
            target = &screen;
        }
    }
    QRect moved = frame;
    moved.moveLeft(
        std::max(target->left(), std::min(frame.left(), target->right() + 1 - frame.width())));
    moved.moveTop(
        std::max(target->top(), std::min(frame.top(), target->bottom() + 1 - frame.height())));
    return moved;
}
