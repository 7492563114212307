#include "WBMovieWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

#include "WBFFmpegCalls.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <unistd.h>

std::unique_ptr<WBMovieWriter> WBMovieWriter::create(const QString& path, QString* error)
{
    if (!WBFFmpeg::load(error))
        return nullptr;
    std::unique_ptr<WBMovieWriter> writer(new WBMovieWriter);
    const QByteArray file = QFile::encodeName(path);
    auto fail = [&](int code) {
        *error = WBFFmpeg::errorText(code);
        return nullptr;
    };

    int result = avformat_alloc_output_context2(&writer->mFormat, nullptr, "mov", file.constData());
    if (result < 0 || !writer->mFormat)
        return fail(result < 0 ? result : AVERROR(EINVAL));
    const AVCodec* codec = avcodec_find_encoder_by_name("aac");
    if (!codec)
        return fail(AVERROR_ENCODER_NOT_FOUND);
    writer->mCodec = avcodec_alloc_context3(codec);
    writer->mCodec->sample_rate = kSampleRate;
    writer->mCodec->sample_fmt = AV_SAMPLE_FMT_FLTP;
    writer->mCodec->ch_layout = AV_CHANNEL_LAYOUT_MONO;
    writer->mCodec->bit_rate = kBitRate;
    writer->mCodec->profile = FF_PROFILE_AAC_LOW;
    writer->mCodec->time_base = AVRational{1, kSampleRate};
    if (writer->mFormat->oformat->flags & AVFMT_GLOBALHEADER)
        writer->mCodec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if ((result = avcodec_open2(writer->mCodec, codec, nullptr)) < 0)
        return fail(result);

    writer->mStream = avformat_new_stream(writer->mFormat, nullptr);
    if (!writer->mStream)
        return fail(AVERROR(ENOMEM));
    writer->mStream->time_base = AVRational{1, kSampleRate};
    if ((result = avcodec_parameters_from_context(writer->mStream->codecpar, writer->mCodec)) < 0)
        return fail(result);

    if ((result = avio_open(&writer->mFormat->pb, file.constData(), AVIO_FLAG_WRITE)) < 0)
        return fail(result);
    AVDictionary* options = nullptr;
    // Fragments cut by duration: an audio-only stream never cuts one on key frames.
    av_dict_set(&options, "movflags", "empty_moov+default_base_moof", 0);
    av_dict_set(&options, "frag_duration", "1000000", 0);
    av_dict_set(&options, "flush_packets", "1", 0);
    result = avformat_write_header(writer->mFormat, &options);
    av_dict_free(&options);
    if (result < 0)
        return fail(result);
    avio_flush(writer->mFormat->pb);

    writer->mFrame = av_frame_alloc();
    writer->mPacket = av_packet_alloc();
    writer->mFrame->nb_samples = writer->mCodec->frame_size;
    writer->mFrame->format = AV_SAMPLE_FMT_FLTP;
    writer->mFrame->sample_rate = kSampleRate;
    av_channel_layout_copy(&writer->mFrame->ch_layout, &writer->mCodec->ch_layout);
    if ((result = av_frame_get_buffer(writer->mFrame, 0)) < 0)
        return fail(result);
    writer->mPending.assign(std::size_t(writer->mCodec->frame_size), 0.0f);
    writer->mOpen = true;
    return writer;
}

WBMovieWriter::~WBMovieWriter()
{
    if (mOpen)
        finish();
    av_packet_free(&mPacket);
    av_frame_free(&mFrame);
    avcodec_free_context(&mCodec);
    if (mFormat) {
        if (mFormat->pb)
            avio_closep(&mFormat->pb);
        avformat_free_context(mFormat);
    }
}

int WBMovieWriter::write(const float* samples, std::size_t count)
{
    const std::size_t frameSize = mPending.size();
    while (count > 0) {
        const std::size_t take = std::min(count, frameSize - mPendingCount);
        std::memcpy(&mPending[mPendingCount], samples, take * sizeof(float));
        mPendingCount += take;
        samples += take;
        count -= take;
        if (mPendingCount == frameSize) {
            if (int error = encodeFrame(false))
                return error;
        }
    }
    return 0;
}

int WBMovieWriter::encodeFrame(bool flush)
{
    int result = 0;
    if (flush) {
        result = avcodec_send_frame(mCodec, nullptr);
    } else {
        if ((result = av_frame_make_writable(mFrame)) < 0)
            return result;
        std::memcpy(mFrame->data[0], mPending.data(), mPendingCount * sizeof(float));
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
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            return 0;
        if (result < 0)
            return result;
        av_packet_rescale_ts(mPacket, mCodec->time_base, mStream->time_base);
        mPacket->stream_index = mStream->index;
        result = av_interleaved_write_frame(mFormat, mPacket);
        if (result < 0)
            return result;
    }
}

int WBMovieWriter::finish()
{
    if (!mOpen)
        return 0;
    mOpen = false;
    int error = 0;
    if (mPendingCount > 0)
        error = encodeFrame(false);
    if (!error)
        error = encodeFrame(true);
    // The trailer of a fragmented movie answers the size of the last fragment.
    const int trailer = av_write_trailer(mFormat);
    if (!error && trailer < 0)
        error = trailer;
    const QByteArray path = mFormat->url ? QByteArray(mFormat->url) : QByteArray();
    const int closed = avio_closep(&mFormat->pb);
    if (!error && closed < 0)
        error = closed;
    // The take must survive a power loss once the recording has stopped.
    if (!path.isEmpty()) {
        const QByteArray folder =
            QFile::encodeName(QFileInfo(QFile::decodeName(path)).absolutePath());
        for (const QByteArray& item : {path, folder}) {
            const int descriptor = ::open(item.constData(), O_RDONLY | O_CLOEXEC);
            if (descriptor < 0)
                continue;
            if (fsync(descriptor) != 0 && errno != EINVAL && !error)
                error = AVERROR(errno);
            ::close(descriptor);
        }
    }
    return error;
}

const char* WBMovieWriter::errorText(int error) const
{
    av_strerror(error, mErrorText, sizeof mErrorText);
    return mErrorText;
}
