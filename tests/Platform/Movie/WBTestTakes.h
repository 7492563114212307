#pragma once

#include "WBMovieWriter.h"

#include <QString>

#include <memory>
#include <vector>

// Takes written by the recorder's own movie writer, of a sine at half of full scale.
// The samples [first, first + frames) of that sine at the recorder's rate.
std::vector<float> WBSine(double frequency, std::size_t frames, std::size_t first = 0);
// Writes and finishes a take of that many seconds; false when it could not be written.
bool WBWriteTake(const QString& path, double seconds, double frequency = 1000);
// Writes a take as the recorder leaves it when it is killed before its first fragment: the
// movie's header and no sample.
bool WBWriteTakeWithoutSamples(const QString& path);
// Writes that many seconds and leaves the writer open, as a recording that is still running
// (or whose process was killed) leaves the file.
std::unique_ptr<WBMovieWriter> WBWriteUnfinishedTake(const QString& path, double seconds);
