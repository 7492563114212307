#pragma once

#include "WBAudioBackend.h"
#include "WBFrequencyAnalyzer.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

// A sound file opened for playback: its audio is decoded on opening and played through the
// sound server at a rate (negative rates play backwards, faster rates sound higher) and a
// volume. Time values count in the time scale, the samples per second of its audio.
class WBMovie : public QObject
{
    Q_OBJECT

public:
    // Opens any file FFmpeg reads, from the local file system only; null with the reason in
    // error when it cannot be read or holds no audio. Plays through the backend (the shared
    // PulseAudio connection when null).
    static std::unique_ptr<WBMovie> open(const QString& path, QString* error,
                                         WBAudioBackend* backend = nullptr);
    // An empty movie: no audio, time scale 0.
    explicit WBMovie(QObject* parent = nullptr);
    ~WBMovie() override;

    QString path() const { return mPath; }
    long timeScale() const { return mTimeScale; }
    // The duration the container gives, in time-scale units.
    qint64 duration() const { return mDuration; }
    qint64 currentTime() const;
    void setCurrentTime(qint64 value);

    // play() sets the rate to 1, stop() to 0.
    void play() { setRate(1.0f); }
    void stop() { setRate(0.0f); }
    float rate() const { return mRate.load(); }
    void setRate(float rate);
    float volume() const { return mVolume.load(); }
    void setVolume(float volume) { mVolume.store(volume); }
    // At the end (or, after playing backwards, at the start).
    bool isDone() const;

    // Frequency metering of what plays: asks for that many bands, answers the count metered.
    int setFrequencyMeteringBandCount(int bands);
    // The current level of each metered band (0 while nothing plays); false without metering.
    bool frequencyLevels(std::vector<float>* levels);

signals:
    // The movie played to its end (or backwards to its start) and stopped.
    void didEnd();
    void rateChanged(float rate);

private:
    void render(float* frames, std::size_t count);
    void openStream();
    void closeStream();
    void checkEnd();

    QString mPath;
    WBAudioBackend* mBackend = nullptr;
    long mTimeScale = 0;
    qint64 mDuration = 0;
    std::vector<float> mSamples;
    std::unique_ptr<WBPlaybackStream> mStream;
    QTimer mEndTimer;
    std::atomic<double> mPosition{0};
    std::atomic<double> mSeekTo{-1.0};
    std::atomic<float> mRate{0};
    std::atomic<float> mVolume{1};
    std::atomic<bool> mEnded{false};
    bool mBackwards = false;
    static constexpr std::size_t kHistory = 2048;
    std::array<std::atomic<float>, kHistory> mHistory{};
    std::atomic<std::size_t> mHistoryIndex{0};
    std::unique_ptr<WBFrequencyAnalyzer> mAnalyzer;
};
