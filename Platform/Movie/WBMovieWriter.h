#pragma once

#include "WBSampleConsumer.h"

#include <QString>

#include <memory>
#include <vector>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;

// Writes mono float samples at 22050 Hz as AAC-LC into a QuickTime movie with one sound
// track. The movie is fragmented every second and each fragment reaches the file at once, so
// a file left by a killed process plays up to its last fragment; finishing syncs it to disk.
class WBMovieWriter : public WBSampleConsumer
{
public:
    static constexpr int kSampleRate = 22050;
    static constexpr int kBitRate = 64000;

    ~WBMovieWriter() override;

    // Creates the file (empty first) and writes the movie header; null with the reason in
    // error when that fails.
    static std::unique_ptr<WBMovieWriter> create(const QString& path, QString* error);

    int write(const float* samples, std::size_t count) override;
    int finish() override;
    const char* errorText(int error) const override;

private:
    WBMovieWriter() = default;
    int encodeFrame(bool flush);
    int drainPackets();

    AVFormatContext* mFormat = nullptr;
    AVCodecContext* mCodec = nullptr;
    AVStream* mStream = nullptr;
    AVFrame* mFrame = nullptr;
    AVPacket* mPacket = nullptr;
    std::vector<float> mPending;
    std::size_t mPendingCount = 0;
    long long mNextPts = 0;
    bool mOpen = false; // from a complete creation until finished
    mutable char mErrorText[128] = {};
};
