/*
 * Turns the state flags into what the window's controls show, and answers whether a menu selector
 * is enabled, without touching a widget. Recording takes precedence over playback, and playback
 * over the idle look, so the order of the branches settles overlapping flags.
 */
#include "WBRecordWindowState.h"

#include "WBLocalizedString.h"

WBRecordWindowState::Look WBRecordWindowState::look() const
{
    Look look;
    look.showsLevelBar = recording || !hasTake;
    if (recording) {
        look.recordGroup = QStringLiteral("stop");
        look.playGroup = QStringLiteral("pause");
        look.recordItemTitle = WBLocalizedString("Stop Recording");
        look.playItemTitle =
            paused ? WBLocalizedString("Unpause Recording") : WBLocalizedString("Pause Recording");
    } else if (takePlaying) {
        // No record group is set while a take plays, so the record button keeps the image it
        // already has.
        look.playGroup = QStringLiteral("pause");
        look.recordItemTitle = WBLocalizedString("Start Recording");
        look.playItemTitle = WBLocalizedString("Pause Playback");
    } else {
        look.recordGroup = QStringLiteral("record");
        look.playGroup = QStringLiteral("play");
        look.recordItemTitle = WBLocalizedString("Start Recording");
        look.playItemTitle = WBLocalizedString("Play");
    }
    return look;
}

std::optional<bool> WBRecordWindowState::validateSelector(const QString& selector) const
{
    if (selector == QLatin1String("selectEffect"))
        return !takePlaying;
    if (selector == QLatin1String("save") || selector == QLatin1String("performCurrentAction"))
        return hasRecording;
    if (selector == QLatin1String("firstButtonPressed"))
        return true;
    // This button pauses while recording and plays otherwise, so either a running recording or a
    // take is enough.
    if (selector == QLatin1String("secondButtonPressed"))
        return hasTake || recording;
    return std::nullopt;
}

QString WBRecordWindowState::imageName(const QString& group, bool applicationActive)
{
    // In an inactive application "play" gives "play_i", while "record" still gives "record_n".
    const bool inactive = !applicationActive && group != QLatin1String("record");
    return group + (inactive ? QStringLiteral("_i") : QStringLiteral("_n"));
}

QString WBRecordWindowState::pressedImageName(const QString& group)
{
    return group + QStringLiteral("_p");
}
