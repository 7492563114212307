#pragma once

// Included last by the files that call lilv: their calls go through the table of the library
// loaded on first use (WBLilv::load must have succeeded before any of them).

#include "WBLilv.h"

#define WB_LILV_REDIRECT(name) (WBLilv::functions().name)
#define lilv_instance_free WB_LILV_REDIRECT(lilv_instance_free)
#define lilv_new_uri WB_LILV_REDIRECT(lilv_new_uri)
#define lilv_node_as_string WB_LILV_REDIRECT(lilv_node_as_string)
#define lilv_node_free WB_LILV_REDIRECT(lilv_node_free)
#define lilv_plugin_get_num_ports WB_LILV_REDIRECT(lilv_plugin_get_num_ports)
#define lilv_plugin_get_port_by_index WB_LILV_REDIRECT(lilv_plugin_get_port_by_index)
#define lilv_plugin_get_port_ranges_float WB_LILV_REDIRECT(lilv_plugin_get_port_ranges_float)
#define lilv_plugin_instantiate WB_LILV_REDIRECT(lilv_plugin_instantiate)
#define lilv_plugins_get_by_uri WB_LILV_REDIRECT(lilv_plugins_get_by_uri)
#define lilv_port_get_symbol WB_LILV_REDIRECT(lilv_port_get_symbol)
#define lilv_port_has_property WB_LILV_REDIRECT(lilv_port_has_property)
#define lilv_port_is_a WB_LILV_REDIRECT(lilv_port_is_a)
#define lilv_world_free WB_LILV_REDIRECT(lilv_world_free)
#define lilv_world_get_all_plugins WB_LILV_REDIRECT(lilv_world_get_all_plugins)
#define lilv_world_load_all WB_LILV_REDIRECT(lilv_world_load_all)
#define lilv_world_new WB_LILV_REDIRECT(lilv_world_new)
