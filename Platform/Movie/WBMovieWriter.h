#pragma once

#include "WBSampleConsumer.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;

// Writes mono float samples at 22050 Hz as AAC-LC into a QuickTime movie with one sound
// track. The movie is fragmented every second; each fragment reaches the file at once and is
// synced to disk by the write that completed it, so a file left by a crash or a power loss
// plays up to its last fragment. A movie that got no sample is no movie: finishing removes it.
// create() runs on the owner's thread; write() and finish() then on one thread at a time (the
// encoder thread).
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

    // Any thread: times what reached the file was synced to disk while writing.
    int syncCount() const { return mSyncs.load(); }

private:
    WBMovieWriter() = default;
    int encodeFrame(bool flush);
    int drainPackets();
    // Syncs what reached the file since the last sync, and the first time the folder that
    // holds it; 0 or an error code.
    int syncWritten();
    void closeOutput();

    // The movie's output, to our own descriptor so that it can be synced.
    static int writeOutput(void* writer, uint8_t* data, int size);
    static int64_t seekOutput(void* writer, int64_t offset, int whence);

    AVFormatContext* mFormat = nullptr;
    AVCodecContext* mCodec = nullptr;
    AVStream* mStream = nullptr;
    AVFrame* mFrame = nullptr;
    AVPacket* mPacket = nullptr;
    std::vector<float> mPending;
    std::size_t mPendingCount = 0;
    long long mNextPts = 0;
    bool mOpen = false; // from a complete creation until finished
    QByteArray mPath;
    int mFile = -1;
    bool mUnsynced = false;     // bytes reached the file since the last sync
    bool mFolderSynced = false; // the file's entry in its folder
    std::atomic<int> mSyncs{0};
    mutable char mErrorText[128] = {};
};
