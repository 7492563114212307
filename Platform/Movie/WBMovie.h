#pragma once

#include "WBAudioBackend.h"
#include "WBFrequencyAnalyzer.h"
#include "WBMoviePlayhead.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

class WBMovieBlockCache;
class WBMovieDecoder;
class WBMovieSource;

// A sound file opened for playback, played through the sound server at a rate (negative
// rates play backwards, faster rates sound higher) and a volume. Opening reads the duration
// from the container and decodes nothing; while it plays, a thread decodes it block by block
// around the play position, so that memory does not grow with its length. Time values count
// in the time scale, the samples per second of its sound. Main thread.
class WBMovie : public QObject
{
    Q_OBJECT

public:
    // Opens any file FFmpeg reads, from the local file system only; null with the reason in
    // error when it cannot be read or holds no sound. Plays through the backend; without one
    // it only tells its duration, and playing it fails.
    static std::unique_ptr<WBMovie> open(const QString& path, QString* error,
                                         WBAudioBackend* backend);
    // An empty movie: no sound, time scale 0.
    explicit WBMovie(QObject* parent = nullptr);
    ~WBMovie() override;

    QString path() const { return mPath; }
    long timeScale() const { return mTimeScale; }
    // The duration the container gives, in time-scale units.
    qint64 duration() const { return mDuration; }
    // Where playing has got to, as heard: what is still in the sound server's buffer does
    // not count yet.
    qint64 currentTime() const;
    // Seeks, also while playing; clamped to the movie.
    void setCurrentTime(qint64 value);

    // play() sets the rate to 1, stop() to 0.
    void play() { setRate(1.0f); }
    void stop() { setRate(0.0f); }
    float rate() const { return mPlayhead.rate.load(); }
    // A rate other than 0 opens a playback stream when none runs; when that fails the rate
    // stays 0 and playbackFailed() follows.
    void setRate(float rate);
    float volume() const { return mVolume.load(); }
    // A linear gain, applied as given.
    void setVolume(float volume) { mVolume.store(volume); }
    // At the end where playing really stops (or, after playing backwards, at the start).
    bool isDone() const;

    // Frequency metering of what plays: asks for that many bands, answers the count metered.
    int setFrequencyMeteringBandCount(int bands);
    // The current level of each metered band, of what is heard now (0 while nothing plays);
    // false without metering.
    bool frequencyLevels(std::vector<float>* levels);

signals:
    // The movie played to its end (or backwards to its start) and stopped.
    void didEnd();
    void rateChanged(float rate);
    // Playing stopped, or could not start, because the sound server failed or went away; the
    // reason is for the user. The next play opens a new stream. Sent from the event loop.
    void playbackFailed(const QString& reason);

private:
    bool startPlaying(QString* reason);
    void stopPlaying(double position);
    void poll();
    void reportFailure(const QString& reason);
    double heardPosition() const;
    void render(float* frames, std::size_t count);

    QString mPath;
    WBAudioBackend* mBackend = nullptr;
    long mTimeScale = 0;
    qint64 mDuration = 0;
    std::unique_ptr<WBMovieSource> mSource;
    std::unique_ptr<WBMovieBlockCache> mCache;
    WBMoviePlayhead mPlayhead;
    std::unique_ptr<WBMovieDecoder> mDecoder;
    std::unique_ptr<WBPlaybackStream> mStream;
    QTimer mPollTimer;
    std::atomic<float> mVolume{1};
    std::atomic<bool> mEnded{false};
    // Frames handed over since the end was reached: once they cover the latency, the end is
    // heard.
    std::atomic<qint64> mFramesAfterEnd{0};
    bool mBackwards = false;
    bool mFailurePending = false;
    static constexpr std::size_t kHistory = 8192;
    std::array<std::atomic<float>, kHistory> mHistory{};
    std::atomic<std::size_t> mHistoryIndex{0};
    std::unique_ptr<WBFrequencyAnalyzer> mAnalyzer;
};
