#pragma once

// The system's font configuration, which the first text drawn needs: reading it takes a few
// milliseconds, so the program starts reading it on another thread before its first window.
namespace WBFontConfiguration {

// Starts loading the configuration on another thread; later font use waits for it as needed.
void loadAhead();

} // namespace WBFontConfiguration
