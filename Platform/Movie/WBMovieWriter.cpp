/*
 * Turns a stream of samples into a fragmented movie file that stays playable up to a known size.
 * Samples gather in mPending until they fill an encoder frame; encodeFrame() encodes it,
 * drainPackets() hands the packets to the muxer, and the muxer's bytes come back through
 * writeOutput() to the writer's own descriptor. After each write() that put bytes in the file,
 * syncWritten() syncs them and notes the size reached. Errors in write() and finish() go through
 * fail(), which uses that size to decide what to keep.
 */
#include "WBMovieWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

#include "WBFFmpegCalls.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kOutputBufferSize = 32768;

// Syncs a file or folder by its descriptor; files that cannot be synced (devices) pass.
int syncDescriptor(int descriptor, bool dataOnly)
{
    const int result = dataOnly ? fdatasync(descriptor) : fsync(descriptor);
    return result != 0 && errno != EINVAL ? AVERROR(errno) : 0;
}

// Answers -1 on failure. Stored in mHeaderEnd or mWholeEnd, that makes fail() find nothing worth
// keeping.
long long fileSize(int descriptor)
{
    struct stat info
    {
    };
    return fstat(descriptor, &info) == 0 ? static_cast<long long>(info.st_size) : -1;
}

int syncFolderOf(const QByteArray& path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(path)).absolutePath());
    const int descriptor = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return AVERROR(errno);
    // Syncing a file does not by itself make its name durable; the folder that lists it needs a
    // sync of its own.
    const int error = syncDescriptor(descriptor, false);
    ::close(descriptor);
    return error;
}

} // namespace

std::unique_ptr<WBMovieWriter> WBMovieWriter::create(const QString& path, QString* error)
{
    std::unique_ptr<WBMovieWriter> writer(new WBMovieWriter);
    writer->mPath = QFile::encodeName(path);
    writer->mFile =
        ::open(writer->mPath.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (writer->mFile < 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return nullptr;
    }
    // Set only once the file exists, so that destroying a writer whose creation failed does not
    // run finish().
    writer->mOpen = true;
    return writer;
}

// A failure part way leaves what was allocated in the members, where the destructor frees it.
// mMovieReady is set last, so finish() touches the encoder and muxer only after a complete start.
int WBMovieWriter::startMovie()
{
    mStarted = true;
    if (!WBFFmpeg::load(&mLoadError))
        return kLibrariesMissing;
    mLoaded = true;
    int result = avformat_alloc_output_context2(&mFormat, nullptr, "mov", mPath.constData());
    if (result < 0 || !mFormat)
        return result < 0 ? result : AVERROR(EINVAL);
    const AVCodec* codec = avcodec_find_encoder_by_name("aac");
    if (!codec)
        return AVERROR_ENCODER_NOT_FOUND;
    mCodec = avcodec_alloc_context3(codec);
    if (!mCodec)
        return AVERROR(ENOMEM);
    mCodec->sample_rate = kSampleRate;
    mCodec->sample_fmt = AV_SAMPLE_FMT_FLTP;
    mCodec->ch_layout = AV_CHANNEL_LAYOUT_MONO;
    mCodec->bit_rate = kBitRate;
    mCodec->profile = FF_PROFILE_AAC_LOW;
    mCodec->time_base = AVRational{1, kSampleRate};
    // Has to be set before the encoder is opened: the codec setup then goes into the extradata,
    // which is copied to the stream below.
    if (mFormat->oformat->flags & AVFMT_GLOBALHEADER)
        mCodec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if ((result = avcodec_open2(mCodec, codec, nullptr)) < 0)
        return result;

    mStream = avformat_new_stream(mFormat, nullptr);
    if (!mStream)
        return AVERROR(ENOMEM);
    mStream->time_base = AVRational{1, kSampleRate};
    if ((result = avcodec_parameters_from_context(mStream->codecpar, mCodec)) < 0)
        return result;

    // FFmpeg takes over the buffer only if the context is made; otherwise it is freed here.
    auto* buffer = static_cast<unsigned char*>(av_malloc(kOutputBufferSize));
    if (buffer)
        mFormat->pb = avio_alloc_context(buffer, kOutputBufferSize, 1, this, nullptr, &writeOutput,
                                         &seekOutput);
    if (!mFormat->pb) {
        av_freep(&buffer);
        return AVERROR(ENOMEM);
    }
    AVDictionary* options = nullptr;
    // Fragments cut by duration: an audio-only stream never cuts one on key frames.
    av_dict_set(&options, "movflags", "empty_moov+default_base_moof", 0);
    // In microseconds: one second, or about 21.5 AAC frames of 1024 samples.
    av_dict_set(&options, "frag_duration", "1000000", 0);
    av_dict_set(&options, "flush_packets", "1", 0);
    result = avformat_write_header(mFormat, &options);
    av_dict_free(&options);
    if (result < 0)
        return result;
    // The header must have left the buffer before the file is measured. The flush itself returns
    // nothing, so a failed write shows only in the context's error field.
    avio_flush(mFormat->pb);
    if (mFormat->pb->error < 0)
        return mFormat->pb->error;
    mHeaderEnd = fileSize(mFile);

    mFrame = av_frame_alloc();
    mPacket = av_packet_alloc();
    if (!mFrame || !mPacket)
        return AVERROR(ENOMEM);
    mFrame->nb_samples = mCodec->frame_size;
    mFrame->format = AV_SAMPLE_FMT_FLTP;
    mFrame->sample_rate = kSampleRate;
    av_channel_layout_copy(&mFrame->ch_layout, &mCodec->ch_layout);
    if ((result = av_frame_get_buffer(mFrame, 0)) < 0)
        return result;
    // The size stays at one encoder frame, known only once the encoder is open; mPendingCount
    // tells how much of it is filled.
    mPending.assign(std::size_t(mCodec->frame_size), 0.0f);
    mMovieReady = true;
    return 0;
}

WBMovieWriter::~WBMovieWriter()
{
    if (mOpen)
        finish();
    if (mFile >= 0)
        ::close(mFile);
    if (!mLoaded)
        return;
    av_packet_free(&mPacket);
    av_frame_free(&mFrame);
    avcodec_free_context(&mCodec);
    if (mFormat) {
        // avformat_free_context() leaves a caller's own output context alone, so it is freed
        // first.
        closeOutput();
        avformat_free_context(mFormat);
    }
}

void WBMovieWriter::closeOutput()
{
    if (!mFormat || !mFormat->pb)
        return;
    // The buffer is freed through the context, as FFmpeg may have replaced the one allocated at
    // the start.
    av_freep(&mFormat->pb->buffer);
    avio_context_free(&mFormat->pb);
}

int WBMovieWriter::writeOutput(void* opaque, uint8_t* data, int size)
{
    auto* self = static_cast<WBMovieWriter*>(opaque);
    int left = size;
    // The system may take fewer bytes than offered, or be interrupted by a signal; the loop goes
    // on with the rest.
    while (left > 0) {
        const ssize_t written = ::write(self->mFile, data, std::size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return AVERROR(errno);
        }
        data += written;
        left -= int(written);
        self->mUnsynced = true;
    }
    return size;
}

int64_t WBMovieWriter::seekOutput(void* opaque, int64_t offset, int whence)
{
    auto* self = static_cast<WBMovieWriter*>(opaque);
    // FFmpeg asks for the size this way; the file position must not move.
    if (whence == AVSEEK_SIZE) {
        const long long size = fileSize(self->mFile);
        return size >= 0 ? int64_t(size) : AVERROR(errno);
    }
    // AVSEEK_FORCE is a flag of FFmpeg's that lseek() does not know.
    const off_t position = lseek(self->mFile, off_t(offset), whence & ~AVSEEK_FORCE);
    return position < 0 ? AVERROR(errno) : int64_t(position);
}

int WBMovieWriter::write(const float* samples, std::size_t count)
{
    if (mError || count == 0)
        return mError;
    if (!mStarted) {
        if (int error = startMovie())
            return fail(error);
    }
    const std::size_t frameSize = mPending.size();
    // With frames of 1024 and 300 samples pending, a call with 1000 takes 724, encodes the full
    // frame, which empties mPending, and leaves 276 for the next call.
    while (count > 0) {
        const std::size_t take = std::min(count, frameSize - mPendingCount);
        std::memcpy(&mPending[mPendingCount], samples, take * sizeof(float));
        mPendingCount += take;
        samples += take;
        count -= take;
        if (mPendingCount == frameSize) {
            if (int error = encodeFrame(false))
                return fail(error);
        }
    }
    // Bytes reach the file only when a fragment is complete: about once a second.
    if (int error = mUnsynced ? syncWritten() : 0)
        return fail(error);
    return 0;
}

int WBMovieWriter::syncWritten()
{
    mUnsynced = false;
    // Syncing the data is enough here, as fdatasync() also writes the new file size needed to read
    // it back.
    if (int error = syncDescriptor(mFile, true))
        return error;
    if (!mFolderSynced) {
        mFolderSynced = true;
        if (int error = syncFolderOf(mPath))
            return error;
    }
    // What a write completed ends with a whole fragment (or the header): the muxer holds a
    // fragment's packets until it is complete and every write flushes what it made.
    mWholeEnd = fileSize(mFile);
    mSyncs++;
    return 0;
}

int WBMovieWriter::fail(int error)
{
    if (mError)
        return mError;
    mError = error;
    mOpen = false;
    // The muxer writes nothing more: whatever it still holds goes with the error.
    closeOutput();
    // With a header of 700 bytes and a last sync at 9000, a write that fails at 9400 is cut back
    // to 9000. If the last sync was still at 700, there is no fragment and the file goes.
    const bool keep = mHeaderEnd >= 0 && mWholeEnd > mHeaderEnd;
    // Shrinking takes no space, also on a full disk.
    if (keep && ftruncate(mFile, off_t(mWholeEnd)) == 0)
        syncDescriptor(mFile, false);
    closeFile(!keep);
    return mError;
}

int WBMovieWriter::closeFile(bool remove)
{
    // Only the file this writer made goes: never a device or whatever has taken its name
    // since.
    remove = remove && isOwnFileAtPath();
    // The ownership check above needs the descriptor, so it comes before the close.
    const int closed = ::close(mFile);
    const int closeError = closed != 0 ? AVERROR(errno) : 0;
    mFile = -1;
    if (remove)
        ::unlink(mPath.constData());
    // Makes the file's name, or its removal, durable. An error from closing takes precedence.
    const int folder = syncFolderOf(mPath);
    return closeError ? closeError : folder;
}

int WBMovieWriter::encodeFrame(bool flush)
{
    int result = 0;
    if (flush) {
        result = avcodec_send_frame(mCodec, nullptr);
    } else {
        // The encoder may still hold a reference to the last frame's buffer; overwriting it would
        // change samples not yet encoded.
        if ((result = av_frame_make_writable(mFrame)) < 0)
            return result;
        std::memcpy(mFrame->data[0], mPending.data(), mPendingCount * sizeof(float));
        // Only the final frame may be short: 22050 samples make 21 full frames and one of 546.
        // Timestamps count samples: 0, 1024, 2048.
        mFrame->nb_samples = int(mPendingCount);
        mFrame->pts = mNextPts;
        mNextPts += mPendingCount;
        mPendingCount = 0;
        result = avcodec_send_frame(mCodec, mFrame);
    }
    if (result < 0)
        return result;
    return drainPackets();
}

int WBMovieWriter::drainPackets()
{
    for (;;) {
        int result = avcodec_receive_packet(mCodec, mPacket);
        // One frame may yield no packet or several. EAGAIN means the encoder wants more input, EOF
        // that a flush is complete.
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            return 0;
        if (result < 0)
            return result;
        av_packet_rescale_ts(mPacket, mCodec->time_base, mStream->time_base);
        mPacket->stream_index = mStream->index;
        // The muxer takes over the packet's data and leaves mPacket blank, ready for the next
        // round.
        result = av_interleaved_write_frame(mFormat, mPacket);
        if (result < 0)
            return result;
    }
}

bool WBMovieWriter::isOwnFileAtPath() const
{
    struct stat own
    {
    };
    struct stat named
    {
    };
    // Device and inode together identify a file. lstat() does not follow links, so a symbolic link
    // now at the path does not match.
    return fstat(mFile, &own) == 0 && S_ISREG(own.st_mode) &&
           lstat(mPath.constData(), &named) == 0 && named.st_dev == own.st_dev &&
           named.st_ino == own.st_ino;
}

int WBMovieWriter::finish()
{
    if (!mOpen)
        return mError;
    // Without a sample no movie was started: there is nothing to complete.
    if (mMovieReady) {
        // The order matters: the partial frame first, then the flush that gets the encoder's held
        // packets out, then the trailer. Nothing can be encoded after the flush.
        int error = mPendingCount > 0 ? encodeFrame(false) : 0;
        if (!error)
            error = encodeFrame(true);
        // The trailer of a fragmented movie answers the size of the last fragment.
        if (!error)
            error = std::min(av_write_trailer(mFormat), 0);
        if (!error)
            error = std::min(mFormat->pb->error, 0);
        // The take must survive a power loss once the recording has stopped.
        if (!error)
            error = syncDescriptor(mFile, false);
        if (error)
            return fail(error);
        closeOutput();
    }
    mOpen = false;
    // A movie without a sample plays in no player: nothing is left behind.
    return closeFile(!mMovieReady);
}

const char* WBMovieWriter::errorText(int error) const
{
    // Has to come before the negation below: INT_MIN has no positive counterpart in an int.
    if (error == kLibrariesMissing) {
        std::snprintf(mErrorText, sizeof mErrorText, "%s", mLoadError.toLocal8Bit().constData());
        return mErrorText;
    }
    // Before FFmpeg is loaded the only errors are the system's.
    if (!mLoaded)
        return std::strerror(-error);
    av_strerror(error, mErrorText, sizeof mErrorText);
    return mErrorText;
}
