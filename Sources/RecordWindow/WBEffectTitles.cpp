/*
 * Pairs each index of the engine's effect list with a title for the user. effects() takes only the
 * number of entries from the property list and effectsForCount builds the result, so the title
 * table must keep the same order as that list.
 */
#include "WBEffectTitles.h"

#include "WBLocalizedString.h"
#include "WBPropertyList.h"
#include "WBResources.h"

#include <QVariant>

namespace {
// The names of the shipped effects, by index: what each preset list does to a voice.
const char* const kTitles[] = {
    QT_TRANSLATE_NOOP("Localizable", "Gender Swap"), QT_TRANSLATE_NOOP("Localizable", "Helium"),
    QT_TRANSLATE_NOOP("Localizable", "Robot"),       QT_TRANSLATE_NOOP("Localizable", "Echo"),
    QT_TRANSLATE_NOOP("Localizable", "Cathedral"),   QT_TRANSLATE_NOOP("Localizable", "Telephone"),
    QT_TRANSLATE_NOOP("Localizable", "Alien"),       QT_TRANSLATE_NOOP("Localizable", "Monster"),
};
constexpr int kTitleCount = int(sizeof(kTitles) / sizeof(kTitles[0]));
} // namespace

QList<WBEffectTitles::Effect> WBEffectTitles::effectsForCount(int count)
{
    QList<Effect> effects{{-1, WBLocalizedString("No Effect")}};
    for (int tag = 0; tag < count; ++tag) {
        // Indexes beyond the table get a numbered name counted from one: tag 8 becomes "Effect 9".
        const QString title = tag < kTitleCount ? WBLocalizedString(kTitles[tag])
                                                : WBLocalizedString("Effect %1").arg(tag + 1);
        effects.append({tag, title});
    }
    return effects;
}

QList<WBEffectTitles::Effect> WBEffectTitles::effects()
{
    const QString path = WBResources::path(QStringLiteral("effects.plist"));
    const QVariant list = path.isEmpty() ? QVariant() : WBPropertyList::readFile(path);
    // A missing file, or one whose root is not a list, counts as 0 and leaves just "No Effect".
    return effectsForCount(list.typeId() == QMetaType::QVariantList ? int(list.toList().size())
                                                                    : 0);
}

bool WBEffectTitles::isGendered(int tag)
{
    // These are positions in the title table: Gender Swap, Helium and Monster. Reordering the
    // effects means changing them too.
    return tag == 0 || tag == 1 || tag == 7;
}
