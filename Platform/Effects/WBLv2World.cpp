#include "WBLv2World.h"

#include "WBFftw.h"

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
    // Without lilv there are no plugins, and no effect can be made.
    if (!WBLilv::load())
        return;
    // Some packaged plugins use FFTW without linking it: its symbols are made global first.
    WBFftw::load();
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
    if (!mWorld)
        return;
    for (LilvNode* node :
         {audioPort, controlPort, inputPort, outputPort, sampleRate, connectionOptional})
        lilv_node_free(node);
    lilv_world_free(mWorld);
}
