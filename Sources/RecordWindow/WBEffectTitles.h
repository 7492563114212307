#pragma once

#include <QList>
#include <QString>

// The voice effects as the user sees them: "No Effect" (tag -1), then one entry per effect of
// the engine's list, in its order, so that the tag is the engine's effect index.
namespace WBEffectTitles {
struct Effect
{
    int tag;
    QString title;
};

// For an effects list of count entries.
QList<Effect> effectsForCount(int count);
// For the entries of the shipped "effects.plist".
QList<Effect> effects();
// The effects that have separate presets for a male and a female voice.
bool isGendered(int tag);
} // namespace WBEffectTitles
