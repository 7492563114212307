#pragma once

#include <lilv/lilv.h>

// The process-wide LV2 plugin world: every installed plugin, loaded once on first use.
class WBLv2World
{
public:
    static WBLv2World& shared();

    LilvWorld* world() const { return mWorld; }
    const LilvPlugins* plugins() const { return mPlugins; }

    LilvNode* audioPort = nullptr;
    LilvNode* controlPort = nullptr;
    LilvNode* inputPort = nullptr;
    LilvNode* outputPort = nullptr;
    LilvNode* sampleRate = nullptr;
    LilvNode* connectionOptional = nullptr;

private:
    WBLv2World();
    ~WBLv2World();

    LilvWorld* mWorld = nullptr;
    const LilvPlugins* mPlugins = nullptr;
};
