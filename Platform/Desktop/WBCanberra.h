#pragma once

// libcanberra, loaded when the first sound plays: it and the libraries under it are not
// loaded at every start.

#include <canberra.h>

#include "WBLoadedLibraries.h"

#include <QString>

#define WB_CANBERRA_FUNCTIONS(X)                                                                   \
    X(ca_context_cancel)                                                                           \
    X(ca_context_change_props)                                                                     \
    X(ca_context_create)                                                                           \
    X(ca_context_destroy)                                                                          \
    X(ca_context_open)                                                                             \
    X(ca_context_play)                                                                             \
    X(ca_context_playing)                                                                          \
    X(ca_strerror)

// The libcanberra functions the program calls, resolved from the loaded library.
struct WBCanberra
{
    WB_CANBERRA_FUNCTIONS(WB_LOADED_TABLE_MEMBER)

    // Loads the library once (any thread); false with the reason when it cannot be loaded.
    static bool load(QString* error = nullptr);
    // The table; only after a successful load.
    static const WBCanberra& functions();
};
