#pragma once

// Included last by the files that call libcanberra: their calls go through the table of the
// library loaded on first use (WBCanberra::load must have succeeded before any of them).

#include "WBCanberra.h"

#define WB_CANBERRA_REDIRECT(name) (WBCanberra::functions().name)
#define ca_context_cancel WB_CANBERRA_REDIRECT(ca_context_cancel)
#define ca_context_change_props WB_CANBERRA_REDIRECT(ca_context_change_props)
#define ca_context_create WB_CANBERRA_REDIRECT(ca_context_create)
#define ca_context_destroy WB_CANBERRA_REDIRECT(ca_context_destroy)
#define ca_context_open WB_CANBERRA_REDIRECT(ca_context_open)
#define ca_context_play WB_CANBERRA_REDIRECT(ca_context_play)
#define ca_context_playing WB_CANBERRA_REDIRECT(ca_context_playing)
#define ca_strerror WB_CANBERRA_REDIRECT(ca_strerror)
