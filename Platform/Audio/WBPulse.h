/*
 * Names the libpulse functions the program uses once, in a list macro, and builds a table struct
 * from that list. The same list is handed to the table's definition in WBPulse.cpp, so both work
 * on the same set of names. Types and constants still come from the libpulse header at build time;
 * only the functions wait for load(). A caller loads first, and uses functions() only when load()
 * returned true. The constructor of WBPulseBackend loads in this way and, when that fails, makes
 * no main loop, so its later calls fail early.
 */
#pragma once

// libpulse, loaded by the first backend made (at start-up on the connecting thread, beside the
// interface's own start), not before the program runs.

#include <pulse/pulseaudio.h>

#include "WBLoadedLibraries.h"

#include <QString>

// Applies X to the bare name of each function, so the user of the list decides what an entry
// becomes: the struct below passes one macro, and WB_DEFINE_LOADED_TABLE gets the whole list. A
// libpulse function used for the first time needs an entry here, and both uses follow. Each line
// but the last must keep its trailing backslash, since the macro ends at the first line without
// one. The entries are in alphabetical order. PA_CONTEXT_IS_GOOD and PA_STREAM_IS_GOOD need none:
// they are inline in the libpulse headers, so there is nothing to look up.
#define WB_PULSE_FUNCTIONS(X)                                                                      \
    X(pa_context_connect)                                                                          \
    X(pa_context_disconnect)                                                                       \
    X(pa_context_errno)                                                                            \
    X(pa_context_get_server_info)                                                                  \
    X(pa_context_get_sink_info_list)                                                               \
    X(pa_context_get_source_info_by_name)                                                          \
    X(pa_context_get_source_info_list)                                                             \
    X(pa_context_get_state)                                                                        \
    X(pa_context_new_with_proplist)                                                                \
    X(pa_context_set_state_callback)                                                               \
    X(pa_context_set_subscribe_callback)                                                           \
    X(pa_context_subscribe)                                                                        \
    X(pa_context_unref)                                                                            \
    X(pa_operation_cancel)                                                                         \
    X(pa_operation_unref)                                                                          \
    X(pa_proplist_free)                                                                            \
    X(pa_proplist_new)                                                                             \
    X(pa_proplist_sets)                                                                            \
    X(pa_stream_begin_write)                                                                       \
    X(pa_stream_connect_playback)                                                                  \
    X(pa_stream_connect_record)                                                                    \
    X(pa_stream_disconnect)                                                                        \
    X(pa_stream_drop)                                                                              \
    X(pa_stream_get_context)                                                                       \
    X(pa_stream_get_latency)                                                                       \
    X(pa_stream_get_state)                                                                         \
    X(pa_stream_new_with_proplist)                                                                 \
    X(pa_stream_peek)                                                                              \
    X(pa_stream_readable_size)                                                                     \
    X(pa_stream_set_overflow_callback)                                                             \
    X(pa_stream_set_read_callback)                                                                 \
    X(pa_stream_set_state_callback)                                                                \
    X(pa_stream_set_write_callback)                                                                \
    X(pa_stream_unref)                                                                             \
    X(pa_stream_write)                                                                             \
    X(pa_strerror)                                                                                 \
    X(pa_threaded_mainloop_free)                                                                   \
    X(pa_threaded_mainloop_get_api)                                                                \
    X(pa_threaded_mainloop_lock)                                                                   \
    X(pa_threaded_mainloop_new)                                                                    \
    X(pa_threaded_mainloop_signal)                                                                 \
    X(pa_threaded_mainloop_start)                                                                  \
    X(pa_threaded_mainloop_stop)                                                                   \
    X(pa_threaded_mainloop_unlock)                                                                 \
    X(pa_threaded_mainloop_wait)                                                                   \
    X(pa_usec_to_bytes)

// The libpulse functions the program calls, resolved from the loaded library.
struct WBPulse
{
    // Hands each name to WB_LOADED_TABLE_MEMBER in list order, so the struct follows the list and
    // is not written out by hand. An entry taken out of the list leaves the struct too, and code
    // that still uses it through the table no longer compiles.
    WB_PULSE_FUNCTIONS(WB_LOADED_TABLE_MEMBER)

    // Loads the library once (any thread); false with the reason when it cannot be loaded.
    static bool load(QString* error = nullptr);
    // The table; only after a successful load.
    static const WBPulse& functions();
};
