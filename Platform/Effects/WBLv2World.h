#pragma once

#include <lilv/lilv.h>

#include <QString>

// The process-wide LV2 plugin world: every installed plugin, loaded once on first use.
class WBLv2World
{
public:
    static WBLv2World& shared();

    // Null when lilv cannot be loaded (failure() says why): no plugin can be used then.
    LilvWorld* world() const { return mWorld; }
    const LilvPlugins* plugins() const { return mPlugins; }
    // Why there is no world, or why plugins that use FFTW cannot start; empty when neither.
    QString failure() const { return mFailure; }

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
    QString mFailure;
};
