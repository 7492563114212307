#pragma once

#include <QString>

#include <cstdint>

struct ca_context;

// Plays event sounds of the desktop's sound theme by name through libcanberra, which finds the
// file in the theme (and the themes it inherits) and plays it on the sound server. One sound
// at a time: starting one stops the one playing. Main thread only.
class WBEventSound
{
public:
    // Connects to nothing yet: the sound server is reached at the first play.
    WBEventSound();
    // Stops the sound playing.
    ~WBEventSound();
    WBEventSound(const WBEventSound&) = delete;
    WBEventSound& operator=(const WBEventSound&) = delete;

    // Stops the sound playing, then starts the theme's sound of that name ("bell") and returns
    // at once; false, with the reason, when the theme has no such sound (a name with a "/" is
    // none) or no sound server can play it. A server that went away is reached again.
    bool play(const QString& name, QString* error = nullptr);
    // Stops the sound playing, if any.
    void stop();
    // Whether the sound started last still plays.
    bool isPlaying() const;
    // The name of the sound started last; empty before any, once stopped, or after a failure.
    QString soundName() const { return mName; }

private:
    int p_start(const QString& name);
    void p_close();

    ca_context* mContext = nullptr;
    std::uint32_t mId = 0;
    QString mName;
};
