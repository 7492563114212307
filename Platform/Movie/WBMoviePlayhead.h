#pragma once

#include <QtGlobal>

#include <atomic>

// Where a movie plays, shared by the main thread, the audio thread and the decoding thread.
// Positions count samples.
struct WBMoviePlayhead
{
    // What was handed to the sound server last; moved by the audio thread while a stream
    // runs, by the main thread otherwise.
    std::atomic<double> position{0};
    // A position set by the main thread that the audio thread has still to go to; -1: none.
    std::atomic<double> seekTo{-1};
    std::atomic<float> rate{0};
    // Where the sound ends: the duration, or less where the decoder found the end first.
    std::atomic<qint64> end{0};
};
