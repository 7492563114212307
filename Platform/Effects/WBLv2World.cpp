/*
 * Holds the one lilv world, its plugin list and the URI nodes that WBLv2EffectUnit::create
 * compares ports with. The constructor does all the loading, so the first call of shared() bears
 * the cost.
 */
#include "WBLv2World.h"

#include "WBFftw.h"
#include "WBLocalizedString.h"

#include <lv2/core/lv2.h>

#include <initializer_list>

#include "WBLilvCalls.h"

WBLv2World& WBLv2World::shared()
{
    static WBLv2World world;
    return world;
}

WBLv2World::WBLv2World()
{
    QString reason;
    if (!WBLilv::load(&reason)) {
        mFailure = WBLocalizedString("The LV2 host library lilv cannot be loaded: %1").arg(reason);
        return;
    }
    // Some packaged plugins use FFTW without linking it: its symbols are made global first.
    // Without it those plugins cannot start; the others can.
    if (!WBFftw::load(&reason))
        mFailure = WBLocalizedString("FFTW cannot be loaded: %1").arg(reason);
    // Reached even when FFTW failed, so mFailure can be set beside a working world: test world(),
    // not failure(), to learn whether plugins can be used.
    mWorld = lilv_world_new();
    lilv_world_load_all(mWorld);
    mPlugins = lilv_world_get_all_plugins(mWorld);
    audioPort = lilv_new_uri(mWorld, LV2_CORE__AudioPort);
    controlPort = lilv_new_uri(mWorld, LV2_CORE__ControlPort);
    inputPort = lilv_new_uri(mWorld, LV2_CORE__InputPort);
    outputPort = lilv_new_uri(mWorld, LV2_CORE__OutputPort);
    sampleRate = lilv_new_uri(mWorld, LV2_CORE__sampleRate);
    connectionOptional = lilv_new_uri(mWorld, LV2_CORE__connectionOptional);
}

WBLv2World::~WBLv2World()
{
    // Without a world lilv may not be loaded, and the calls below go through its table.
    if (!mWorld)
        return;
    // Nodes go before the world they were made in; the plugin list belongs to the world.
    for (LilvNode* node :
         {audioPort, controlPort, inputPort, outputPort, sampleRate, connectionOptional})
        lilv_node_free(node);
    lilv_world_free(mWorld);
}
