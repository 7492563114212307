#pragma once

#include <QString>
#include <QVariantMap>

#include <map>
#include <string>

// One effect unit as an effects list describes it: a plugin and the values of its controls.
struct WBEffectPreset
{
    // The component type every preset must carry: 'aufx'.
    static constexpr int kEffectType = 0x61756678;

    int type = 0;
    QString plugin;                        // LV2 plugin URI
    std::map<std::string, float> controls; // control port symbol -> value

    // Reads a preset dictionary ("type", "plugin", "controls").
    static WBEffectPreset fromVariant(const QVariantMap& dictionary);
};
