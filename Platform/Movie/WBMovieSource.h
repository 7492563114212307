#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <vector>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwrContext;

// The sound of a media file read with FFmpeg: its duration from the container, read without
// decoding, and its best audio stream decoded on demand, from any position, to mono float at
// its own rate. Positions count samples from the start of the stream. One thread at a time.
class WBMovieSource
{
public:
    // Opens a file of the local file system; null with the reason in error when it cannot be
    // read or holds no sound.
    static std::unique_ptr<WBMovieSource> open(const QString& path, QString* error);
    ~WBMovieSource();
    WBMovieSource(const WBMovieSource&) = delete;
    WBMovieSource& operator=(const WBMovieSource&) = delete;

    int sampleRate() const { return mSampleRate; }
    // In samples: the length of the track the container gives, up to the end of the data that
    // is really in the file (a file cut off while it was written holds less than it announces).
    qint64 duration() const { return mDuration; }

    // Decodes the samples [start, start + count) into samples, seeking first when the decoder
    // does not stand at start; answers how many it wrote, fewer where the sound ends first.
    qint64 read(qint64 start, float* samples, qint64 count);

private:
    WBMovieSource() = default;
    int openFormat(AVFormatContext** format) const;
    qint64 readDuration();
    qint64 endOfDataInFile();
    qint64 endOfPackets();
    // Positions the decoder to deliver the position next: the demuxer goes some way before it.
    void seek(qint64 position);
    void seekBefore(qint64 margin);
    void rewind();
    // The next decoded frame into mFrameSamples; false at the end of the sound.
    bool decodeFrame();
    qint64 toSamples(qint64 timestamp) const;
    qint64 toTimestamp(qint64 samples) const;

    QByteArray mFile;
    AVFormatContext* mFormat = nullptr;
    AVStream* mStream = nullptr;
    AVCodecContext* mCodec = nullptr;
    SwrContext* mResampler = nullptr;
    AVPacket* mPacket = nullptr;
    AVFrame* mFrame = nullptr;
    bool mIsMovie = false; // the QuickTime and MPEG-4 family
    int mSampleRate = 0;
    qint64 mStartTimestamp = 0;
    qint64 mDuration = 0;
    // The last decoded frame, mono, from the sample mFrameStart; mFrameOffset samples used.
    std::vector<float> mFrameSamples;
    qint64 mFrameStart = 0;
    std::size_t mFrameOffset = 0;
    qint64 mNext = -1; // where the decoder stands, -1 when unknown
    qint64 mDecodedEnd = 0;
    // The position sought last, how far before it the demuxer was sent, whether to the start.
    qint64 mSeekTarget = 0;
    qint64 mMargin = 0;
    bool mFromStart = false;
    bool mPositionKnown = false; // a frame since the seek told its time
    bool mDraining = false;
    bool mAtEnd = false;
};
