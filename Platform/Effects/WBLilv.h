#pragma once

// lilv, loaded when the first effect is made: it and the RDF libraries under it are not loaded
// at every start.

#include <lilv/lilv.h>

#include "WBLoadedLibraries.h"

#include <QString>

// The exported functions the program calls (lilv_instance_run and its kin are inline).
#define WB_LILV_FUNCTIONS(X)                                                                       \
    X(lilv_instance_free)                                                                          \
    X(lilv_new_uri)                                                                                \
    X(lilv_node_as_string)                                                                         \
    X(lilv_node_free)                                                                              \
    X(lilv_plugin_get_num_ports)                                                                   \
    X(lilv_plugin_get_port_by_index)                                                               \
    X(lilv_plugin_get_port_ranges_float)                                                           \
    X(lilv_plugin_instantiate)                                                                     \
    X(lilv_plugins_get_by_uri)                                                                     \
    X(lilv_port_get_symbol)                                                                        \
    X(lilv_port_has_property)                                                                      \
    X(lilv_port_is_a)                                                                              \
    X(lilv_world_free)                                                                             \
    X(lilv_world_get_all_plugins)                                                                  \
    X(lilv_world_load_all)                                                                         \
    X(lilv_world_new)

// The lilv functions the program calls, resolved from the loaded library.
struct WBLilv
{
    WB_LILV_FUNCTIONS(WB_LOADED_TABLE_MEMBER)

    // Loads the library once (any thread); false with the reason when it cannot be loaded.
    static bool load(QString* error = nullptr);
    // The table; only after a successful load.
    static const WBLilv& functions();
};
