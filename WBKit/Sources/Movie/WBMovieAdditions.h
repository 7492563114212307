#pragma once

#include <QString>

#include <memory>

class WBMovie;

// Movie playback state and movie time in seconds over WBMovie, so that callers never handle
// time values and time scales.
namespace WBMovieAdditions {
bool isDone(const WBMovie& movie);
// The rate is 0.
bool isPaused(const WBMovie& movie);
// Neither done nor paused.
bool isPlaying(const WBMovie& movie);
// Seeks to seconds × time scale, truncated toward zero to a 32-bit value.
void gotoSecond(WBMovie& movie, double seconds);
void setCurrentTimeInSeconds(WBMovie& movie, double seconds);
// Raises "time scale must not be 0" for a movie whose time scale is 0.
double currentTimeInSeconds(const WBMovie& movie);
double durationInSeconds(const WBMovie& movie);
// Opens the file at once, reading its duration and decoding nothing, to play through the
// shared sound server; null with the reason in error when it cannot be read.
std::unique_ptr<WBMovie> fullyLoadedMovieAtPath(const QString& path, QString* error);
} // namespace WBMovieAdditions
