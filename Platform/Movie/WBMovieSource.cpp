#include "WBMovieSource.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include "WBLocalizedString.h"

#include "WBFFmpegCalls.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {
// Decoding starts this far before a position sought, and at least kSettling before it, so
// that the decoder has settled there (AAC and MP3 need the frame before, Vorbis a long block).
constexpr qint64 kPreroll = 4096;
constexpr qint64 kSettling = 2048;

// What is wrong with a file that cannot be played, in plain words, ending with what FFmpeg said.
QString failureText(int code)
{
    // FFmpeg passes the system's error numbers on negated; its own codes are far below.
    const bool unreadable = code < 0 && code > -4096;
    return (unreadable ? WBLocalizedString("The file cannot be read: %1")
                       : WBLocalizedString("The file is not a movie Warblet can play: %1"))
        .arg(WBFFmpeg::errorText(code));
}
} // namespace

std::unique_ptr<WBMovieSource> WBMovieSource::open(const QString& path, QString* error)
{
    if (!WBFFmpeg::load(error))
        return nullptr;
    std::unique_ptr<WBMovieSource> source(new WBMovieSource);
    auto fail = [&](int code) {
        if (error)
            *error = failureText(code);
        return nullptr;
    };
    source->mFile = QFile::encodeName(path);
    int result = source->openFormat(&source->mFormat);
    if (result < 0)
        return fail(result);
    const AVCodec* decoder = nullptr;
    const int index = av_find_best_stream(source->mFormat, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (index < 0) {
        if (error)
            *error =
                WBLocalizedString("The file is not a movie Warblet can play: it has no sound.");
        return nullptr;
    }
    source->mStream = source->mFormat->streams[index];
    source->mIsMovie = std::strncmp(source->mFormat->iformat->name, "mov,", 4) == 0;

    AVCodecContext* codec = source->mCodec = avcodec_alloc_context3(decoder);
    if (!codec)
        return fail(AVERROR(ENOMEM));
    if ((result = avcodec_parameters_to_context(codec, source->mStream->codecpar)) < 0)
        return fail(result);
    // Lets the decoder keep the timestamps right where it drops the encoder's priming.
    codec->pkt_timebase = source->mStream->time_base;
    if ((result = avcodec_open2(codec, decoder, nullptr)) < 0)
        return fail(result);
    source->mSampleRate = codec->sample_rate;
    if (source->mSampleRate <= 0)
        return fail(AVERROR_INVALIDDATA);
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    if ((result = swr_alloc_set_opts2(&source->mResampler, &mono, AV_SAMPLE_FMT_FLT,
                                      codec->sample_rate, &codec->ch_layout, codec->sample_fmt,
                                      codec->sample_rate, 0, nullptr)) < 0 ||
        (result = swr_init(source->mResampler)) < 0)
        return fail(result);
    source->mPacket = av_packet_alloc();
    source->mFrame = av_frame_alloc();
    if (!source->mPacket || !source->mFrame)
        return fail(AVERROR(ENOMEM));
    if (source->mStream->start_time != AV_NOPTS_VALUE)
        source->mStartTimestamp = source->mStream->start_time;
    source->mDuration = source->readDuration();
    return source;
}

int WBMovieSource::openFormat(AVFormatContext** format) const
{
    AVDictionary* options = nullptr;
    // A file handed in by the user may name other files or addresses (playlists): only the
    // local file itself is read.
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    // A fragmented movie (the recorder's) is indexed from its fragment table at the end of the
    // file, instead of from every fragment: opening then reads the same little for any length.
    av_dict_set(&options, "use_mfra_for", "pts", 0);
    int result = avformat_open_input(format, mFile.constData(), nullptr, &options);
    av_dict_free(&options);
    if (result >= 0 && (result = avformat_find_stream_info(*format, nullptr)) < 0)
        avformat_close_input(format);
    return result;
}

WBMovieSource::~WBMovieSource()
{
    av_frame_free(&mFrame);
    av_packet_free(&mPacket);
    swr_free(&mResampler);
    avcodec_free_context(&mCodec);
    avformat_close_input(&mFormat);
}

qint64 WBMovieSource::toSamples(qint64 timestamp) const
{
    return av_rescale_q(timestamp, mStream->time_base, AVRational{1, mSampleRate});
}

qint64 WBMovieSource::toTimestamp(qint64 samples) const
{
    return av_rescale_q(samples, AVRational{1, mSampleRate}, mStream->time_base);
}

qint64 WBMovieSource::readDuration()
{
    qint64 end = AV_NOPTS_VALUE;
    if (mIsMovie) {
        // The fragment table gives where each fragment starts; the track's length comes with
        // the last one, which the demuxer reads when asked to go there.
        av_seek_frame(mFormat, mStream->index, std::numeric_limits<int64_t>::max() / 4,
                      AVSEEK_FLAG_BACKWARD);
    }
    if (mStream->duration != AV_NOPTS_VALUE && mStream->duration > 0) {
        end = mStartTimestamp + mStream->duration;
    } else if (mFormat->duration != AV_NOPTS_VALUE &&
               mFormat->duration_estimation_method != AVFMT_DURATION_FROM_BITRATE) {
        end = mStartTimestamp + av_rescale_q(mFormat->duration, AV_TIME_BASE_Q, mStream->time_base);
    } else {
        // No length in the container, or one guessed from the bit rate: the packets' own
        // timestamps, read without decoding.
        end = endOfPackets();
    }
    if (mIsMovie)
        end = std::min(end, endOfDataInFile());
    mNext = -1;
    return std::max<qint64>(0, toSamples(end - mStartTimestamp));
}

qint64 WBMovieSource::endOfDataInFile()
{
    const int64_t size = avio_size(mFormat->pb);
    qint64 end = std::numeric_limits<qint64>::max();
    if (size <= 0)
        return end;
    for (int i = avformat_index_get_entries_count(mStream) - 1; i >= 0; --i) {
        const AVIndexEntry* entry = avformat_index_get_entry(mStream, i);
        if (!entry || entry->pos + entry->size <= size)
            break;
        end = entry->timestamp;
    }
    return end;
}

qint64 WBMovieSource::endOfPackets()
{
    qint64 end = mStartTimestamp;
    while (av_read_frame(mFormat, mPacket) >= 0) {
        if (mPacket->stream_index == mStream->index && mPacket->pts != AV_NOPTS_VALUE)
            end = std::max<qint64>(end, mPacket->pts + mPacket->duration);
        av_packet_unref(mPacket);
    }
    return end;
}

void WBMovieSource::seek(qint64 position)
{
    mSeekTarget = position;
    seekBefore(kPreroll);
}

void WBMovieSource::seekBefore(qint64 margin)
{
    mMargin = margin;
    const qint64 from = mSeekTarget - margin;
    mFromStart =
        from <= 0 || av_seek_frame(mFormat, mStream->index, mStartTimestamp + toTimestamp(from),
                                   AVSEEK_FLAG_BACKWARD) < 0;
    if (mFromStart)
        rewind();
    avcodec_flush_buffers(mCodec);
    mFrameSamples.clear();
    mFrameOffset = 0;
    mPositionKnown = false;
    mDraining = false;
    mAtEnd = false;
}

void WBMovieSource::rewind()
{
    // From the first packet on, as after opening: there the demuxer also has the decoder
    // drop the encoder's priming.
    if (av_seek_frame(mFormat, mStream->index, std::numeric_limits<int64_t>::min() / 4,
                      AVSEEK_FLAG_BACKWARD) >= 0)
        return;
    // A demuxer that cannot go back to its start: the file is opened again.
    AVFormatContext* format = nullptr;
    if (openFormat(&format) < 0)
        return;
    if (int(format->nb_streams) <= mStream->index) {
        avformat_close_input(&format);
        return;
    }
    const int index = mStream->index;
    avformat_close_input(&mFormat);
    mFormat = format;
    mStream = mFormat->streams[index];
}

bool WBMovieSource::decodeFrame()
{
    while (!mAtEnd) {
        const int received = avcodec_receive_frame(mCodec, mFrame);
        if (received == 0) {
            const int capacity = swr_get_out_samples(mResampler, mFrame->nb_samples);
            mFrameSamples.resize(std::size_t(std::max(capacity, 0)));
            auto* target = reinterpret_cast<uint8_t*>(mFrameSamples.data());
            const int converted =
                swr_convert(mResampler, &target, capacity,
                            const_cast<const uint8_t**>(mFrame->extended_data), mFrame->nb_samples);
            const int64_t timestamp = mFrame->best_effort_timestamp;
            mFrameSamples.resize(std::size_t(std::max(converted, 0)));
            if (timestamp != AV_NOPTS_VALUE) {
                mFrameStart = toSamples(timestamp - mStartTimestamp);
                if (!mPositionKnown && !mFromStart && mFrameStart + kSettling > mSeekTarget) {
                    // This demuxer's seek came out too late: further back.
                    seekBefore(mMargin * 8);
                    continue;
                }
                mPositionKnown = true;
            } else {
                mFrameStart = mDecodedEnd;
            }
            mFrameOffset = 0;
            mDecodedEnd = mFrameStart + qint64(mFrameSamples.size());
            // After a seek, frames are placed from the first one that tells its time.
            if (!mPositionKnown)
                mFrameSamples.clear();
            return true;
        }
        if (received == AVERROR_EOF || mDraining) {
            mAtEnd = true;
            break;
        }
        // The decoder wants the next packet, or left out one it could not decode.
        if (av_read_frame(mFormat, mPacket) < 0) {
            avcodec_send_packet(mCodec, nullptr);
            mDraining = true;
            continue;
        }
        // A damaged packet is left out; the decoder goes on with the next.
        if (mPacket->stream_index == mStream->index)
            avcodec_send_packet(mCodec, mPacket);
        av_packet_unref(mPacket);
    }
    return false;
}

qint64 WBMovieSource::read(qint64 start, float* samples, qint64 count)
{
    if (start != mNext)
        seek(start);
    qint64 written = 0;
    while (written < count) {
        if (mFrameOffset >= mFrameSamples.size()) {
            if (!decodeFrame())
                break;
            continue;
        }
        const qint64 wanted = start + written;
        const qint64 available = mFrameStart + qint64(mFrameOffset);
        const qint64 left = qint64(mFrameSamples.size() - mFrameOffset);
        if (available < wanted) {
            mFrameOffset += std::size_t(std::min(wanted - available, left));
        } else if (available > wanted) {
            // A gap between frames is silence.
            const qint64 gap = std::min(available - wanted, count - written);
            std::fill(samples + written, samples + written + gap, 0.0f);
            written += gap;
        } else {
            const qint64 take = std::min(left, count - written);
            std::memcpy(samples + written, mFrameSamples.data() + mFrameOffset,
                        std::size_t(take) * sizeof(float));
            mFrameOffset += std::size_t(take);
            written += take;
        }
    }
    mNext = start + written;
    return written;
}
