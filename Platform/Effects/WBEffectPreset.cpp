/*
 * Reads a preset leniently: a missing type becomes 0, which WBEffectChain::build skips, and a
 * control value that is not a number becomes 0.
 */
#include "WBEffectPreset.h"

WBEffectPreset WBEffectPreset::fromVariant(const QVariantMap& dictionary)
{
    WBEffectPreset preset;
    preset.type = dictionary.value(QStringLiteral("type")).toInt();
    preset.plugin = dictionary.value(QStringLiteral("plugin")).toString();
    const QVariantMap controls = dictionary.value(QStringLiteral("controls")).toMap();
    for (auto it = controls.cbegin(); it != controls.cend(); ++it)
        preset.controls[it.key().toStdString()] = it.value().toFloat();
    return preset;
}
