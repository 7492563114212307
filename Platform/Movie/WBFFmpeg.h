/*
 * Gives the program one table of FFmpeg functions taken from libraries opened at run time. The
 * headers below supply the types, constants and declarations at compile time, while the calls go
 * through the table. A caller runs load() first; once the libraries are in, it lowers FFmpeg's
 * logging to errors, and from then on functions() and errorText() may be used. Struct layouts are
 * compiled in from these headers, so their major versions must agree with the numbered library
 * names in WBFFmpeg.cpp; changing one side alone could make the code read fields at wrong offsets.
 */
#pragma once

// FFmpeg, loaded on first use: its libraries and their dependencies take about a tenth of a
// second to load and some 15 MB of memory, which the program would otherwise pay at every
// start. A take loads it on the encoder thread, a movie opened for playback on its opener's.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

#include "WBLoadedLibraries.h"

#include <QString>

// One list feeds both the members of the struct below and the table definition in WBFFmpeg.cpp, so
// a function added here reaches both and the two cannot drift apart. X stands for a macro applied
// to each name in turn: with a macro M, the first entry becomes M(av_channel_layout_copy). Entries
// must be real functions exported by one of the four libraries; av_err2str, for example, is a
// macro in FFmpeg's headers and has no symbol to look up, whereas av_strerror, which errorText()
// calls, has one. Every line but the last needs its closing backslash, or the list ends early.
#define WB_FFMPEG_FUNCTIONS(X)                                                                     \
    X(av_channel_layout_copy)                                                                      \
    X(av_dict_free)                                                                                \
    X(av_dict_set)                                                                                 \
    X(av_find_best_stream)                                                                         \
    X(av_frame_alloc)                                                                              \
    X(av_frame_free)                                                                               \
    X(av_frame_get_buffer)                                                                         \
    X(av_frame_make_writable)                                                                      \
    X(av_freep)                                                                                    \
    X(av_interleaved_write_frame)                                                                  \
    X(av_log_set_level)                                                                            \
    X(av_malloc)                                                                                   \
    X(av_packet_alloc)                                                                             \
    X(av_packet_free)                                                                              \
    X(av_packet_rescale_ts)                                                                        \
    X(av_packet_unref)                                                                             \
    X(av_read_frame)                                                                               \
    X(av_rescale)                                                                                  \
    X(av_rescale_q)                                                                                \
    X(av_seek_frame)                                                                               \
    X(av_strerror)                                                                                 \
    X(av_write_trailer)                                                                            \
    X(avcodec_alloc_context3)                                                                      \
    X(avcodec_find_encoder_by_name)                                                                \
    X(avcodec_flush_buffers)                                                                       \
    X(avcodec_free_context)                                                                        \
    X(avcodec_open2)                                                                               \
    X(avcodec_parameters_from_context)                                                             \
    X(avcodec_parameters_to_context)                                                               \
    X(avcodec_receive_frame)                                                                       \
    X(avcodec_receive_packet)                                                                      \
    X(avcodec_send_frame)                                                                          \
    X(avcodec_send_packet)                                                                         \
    X(avformat_alloc_output_context2)                                                              \
    X(avformat_close_input)                                                                        \
    X(avformat_find_stream_info)                                                                   \
    X(avformat_free_context)                                                                       \
    X(avformat_index_get_entries_count)                                                            \
    X(avformat_index_get_entry)                                                                    \
    X(avformat_new_stream)                                                                         \
    X(avformat_open_input)                                                                         \
    X(avformat_write_header)                                                                       \
    X(avio_alloc_context)                                                                          \
    X(avio_context_free)                                                                           \
    X(avio_flush)                                                                                  \
    X(avio_size)                                                                                   \
    X(swr_alloc_set_opts2)                                                                         \
    X(swr_convert)                                                                                 \
    X(swr_free)                                                                                    \
    X(swr_get_out_samples)                                                                         \
    X(swr_init)

// The FFmpeg functions the program calls, resolved from the loaded libraries.
struct WBFFmpeg
{
    // Turns each listed name into a member, so the table is used with ordinary call syntax, as in
    // gWBFFmpeg.av_strerror(code, text, sizeof text). A function that is not in the list has no
    // member here, so using it through the table fails to compile instead of failing while a movie
    // plays; taking a name off the list does the same to callers that still use it. The plain
    // FFmpeg name, unless a macro redirects it, refers to the library's own symbol and would need
    // that library at link time.
    WB_FFMPEG_FUNCTIONS(WB_LOADED_TABLE_MEMBER)

    // Loads the libraries once (any thread); false with the reason when they cannot be loaded.
    static bool load(QString* error = nullptr);
    // FFmpeg's text for an error code; only after a successful load.
    static QString errorText(int code);
    // The table; only after a successful load.
    static const WBFFmpeg& functions();
};
