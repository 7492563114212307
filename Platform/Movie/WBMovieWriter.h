#pragma once

#include "WBSampleConsumer.h"

#include <QByteArray>
#include <QString>

#include <climits>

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
// The first error (a full disk) cuts the file back to its last whole fragment, syncs and
// closes it at once, so that every byte of it decodes and its space comes back when it is
// deleted; a file that holds no whole fragment is removed. Nothing is written after it.
// create() runs on the owner's thread and only makes the file; FFmpeg is loaded and the movie
// header written by the first write(), so that the encoder thread, not the owner, pays for
// loading the libraries. write() and finish() run on one thread at a time (the encoder thread).
class WBMovieWriter : public WBSampleConsumer
{
public:
    static constexpr int kSampleRate = 22050;
    static constexpr int kBitRate = 64000;

    ~WBMovieWriter() override;

    // Creates the file, empty; null with the reason in error when it cannot be made.
    static std::unique_ptr<WBMovieWriter> create(const QString& path, QString* error);

    // 0, or the first error, which every later call answers too.
    int write(const float* samples, std::size_t count) override;
    int finish() override;
    const char* errorText(int error) const override;

    // Any thread: times what reached the file was synced to disk while writing.
    int syncCount() const { return mSyncs.load(); }

private:
    // The error write() answers when FFmpeg cannot be loaded.
    static constexpr int kLibrariesMissing = INT_MIN;

    WBMovieWriter() = default;
    // Loads FFmpeg, sets the encoder up and writes the movie header; 0 or an error code.
    int startMovie();
    int encodeFrame(bool flush);
    int drainPackets();
    // Syncs what reached the file since the last sync, and the first time the folder that
    // holds it; 0 or an error code.
    int syncWritten();
    // Keeps the first error: the file is cut back to its last whole fragment (or removed when
    // it holds none) and closed. Answers that first error.
    int fail(int error);
    // Closes the file, removing it when asked and it is still the one this writer made, and
    // syncs its folder; 0 or an error code.
    int closeFile(bool remove);
    // The path still names the regular file this writer made.
    bool isOwnFileAtPath() const;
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
    bool mOpen = false;       // from creation until finished
    bool mStarted = false;    // the movie's start was tried (first samples)
    bool mLoaded = false;     // FFmpeg is loaded
    bool mMovieReady = false; // the header is written and the encoder open
    QString mLoadError;
    QByteArray mPath;
    int mFile = -1;
    bool mUnsynced = false;     // bytes reached the file since the last sync
    bool mFolderSynced = false; // the file's entry in its folder
    long long mHeaderEnd = -1;  // the file's size once the header was written
    long long mWholeEnd = 0;    // its size at the last sync: whole fragments only
    int mError = 0;             // the first error
    std::atomic<int> mSyncs{0};
    mutable char mErrorText[128] = {};
};
