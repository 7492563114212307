#include "WBMovie.h"

#include "WBPulseBackend.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include "WBFFmpegCalls.h"

#include <QFile>

#include <algorithm>
#include <cmath>

namespace {

// Decodes the best audio stream to mono float at its own rate.
struct Decoded
{
    std::vector<float> samples;
    int sampleRate = 0;
    qint64 durationMicroseconds = AV_NOPTS_VALUE;
};

bool decode(const QString& path, Decoded* out, QString* error)
{
    if (!WBFFmpeg::load(error))
        return false;
    const QByteArray file = QFile::encodeName(path);
    AVFormatContext* format = nullptr;
    AVDictionary* options = nullptr;
    // A file handed in by the user may name other files or addresses (playlists): only
    // the local file itself is read.
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    int result = avformat_open_input(&format, file.constData(), nullptr, &options);
    av_dict_free(&options);
    if (result < 0) {
        *error = WBFFmpeg::errorText(result);
        return false;
    }
    AVCodecContext* codec = nullptr;
    SwrContext* resampler = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    auto cleanUp = [&] {
        av_frame_free(&frame);
        av_packet_free(&packet);
        swr_free(&resampler);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    };
    auto fail = [&](int code) {
        *error = WBFFmpeg::errorText(code);
        cleanUp();
        return false;
    };
    if ((result = avformat_find_stream_info(format, nullptr)) < 0)
        return fail(result);
    const AVCodec* decoder = nullptr;
    const int streamIndex = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (streamIndex < 0)
        return fail(streamIndex);
    AVStream* stream = format->streams[streamIndex];
    codec = avcodec_alloc_context3(decoder);
    if ((result = avcodec_parameters_to_context(codec, stream->codecpar)) < 0)
        return fail(result);
    if ((result = avcodec_open2(codec, decoder, nullptr)) < 0)
        return fail(result);
    out->sampleRate = codec->sample_rate;
    if (out->sampleRate <= 0)
        return fail(AVERROR_INVALIDDATA);
    if (format->duration != AV_NOPTS_VALUE)
        out->durationMicroseconds = format->duration;
    else if (stream->duration != AV_NOPTS_VALUE)
        out->durationMicroseconds =
            av_rescale_q(stream->duration, stream->time_base, AV_TIME_BASE_Q);

    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    if ((result = swr_alloc_set_opts2(&resampler, &mono, AV_SAMPLE_FMT_FLT, out->sampleRate,
                                      &codec->ch_layout, codec->sample_fmt, codec->sample_rate, 0,
                                      nullptr)) < 0 ||
        (result = swr_init(resampler)) < 0)
        return fail(result);

    auto drain = [&]() -> int {
        for (;;) {
            int status = avcodec_receive_frame(codec, frame);
            if (status == AVERROR(EAGAIN) || status == AVERROR_EOF)
                return 0;
            if (status < 0)
                return status;
            const int capacity = swr_get_out_samples(resampler, frame->nb_samples);
            const std::size_t start = out->samples.size();
            out->samples.resize(start + std::size_t(std::max(capacity, 0)));
            auto* target = reinterpret_cast<uint8_t*>(out->samples.data() + start);
            const int converted =
                swr_convert(resampler, &target, capacity,
                            const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
            if (converted < 0)
                return converted;
            out->samples.resize(start + std::size_t(converted));
        }
    };
    while ((result = av_read_frame(format, packet)) >= 0) {
        if (packet->stream_index == streamIndex) {
            result = avcodec_send_packet(codec, packet);
            av_packet_unref(packet);
            if (result < 0 && result != AVERROR_INVALIDDATA)
                return fail(result);
            if ((result = drain()) < 0)
                return fail(result);
        } else {
            av_packet_unref(packet);
        }
    }
    avcodec_send_packet(codec, nullptr);
    if ((result = drain()) < 0)
        return fail(result);
    cleanUp();
    if (out->samples.empty()) {
        *error = WBFFmpeg::errorText(AVERROR_INVALIDDATA);
        return false;
    }
    return true;
}

} // namespace

std::unique_ptr<WBMovie> WBMovie::open(const QString& path, QString* error, WBAudioBackend* backend)
{
    QString reason;
    Decoded decoded;
    if (!decode(path, &decoded, &reason)) {
        if (error)
            *error = reason;
        return nullptr;
    }
    std::unique_ptr<WBMovie> movie(new WBMovie);
    movie->mPath = path;
    movie->mBackend = backend;
    movie->mTimeScale = decoded.sampleRate;
    movie->mSamples = std::move(decoded.samples);
    movie->mDuration =
        decoded.durationMicroseconds != AV_NOPTS_VALUE
            ? av_rescale(decoded.durationMicroseconds, decoded.sampleRate, AV_TIME_BASE)
            : qint64(movie->mSamples.size());
    movie->mEndTimer.setInterval(20);
    QObject::connect(&movie->mEndTimer, &QTimer::timeout, movie.get(), &WBMovie::checkEnd);
    return movie;
}

WBMovie::WBMovie(QObject* parent) : QObject(parent) {}

WBMovie::~WBMovie()
{
    closeStream();
}

qint64 WBMovie::currentTime() const
{
    double position = mPosition.load();
    if (mStream) {
        // What is heard lags behind what was handed to the server.
        position -= double(mRate.load()) * mStream->latency() * double(mTimeScale);
    }
    return std::clamp(qint64(std::llround(position)), qint64(0), mDuration);
}

void WBMovie::setCurrentTime(qint64 value)
{
    const double end = double(mSamples.size());
    const double position = std::clamp(double(value), 0.0, end);
    mPosition.store(position);
    if (mStream)
        mSeekTo.store(position);
    mEnded.store(false);
}

bool WBMovie::isDone() const
{
    const qint64 now = currentTime();
    return mBackwards ? now <= 0 : now >= mDuration;
}

void WBMovie::setRate(float rate)
{
    if (!std::isfinite(rate))
        rate = 0;
    const float old = mRate.exchange(rate);
    if (rate != 0)
        mBackwards = rate < 0;
    if (rate != 0 && !mStream) {
        mEnded.store(false);
        openStream();
    } else if (rate == 0 && mStream) {
        // Keep the position of what was heard, not of what was handed over.
        mRate.store(old);
        const qint64 heard = currentTime();
        mRate.store(0);
        closeStream();
        mPosition.store(double(heard));
    }
    if (old != rate)
        emit rateChanged(rate);
}

void WBMovie::openStream()
{
    WBAudioBackend* backend = mBackend ? mBackend : WBPulseBackend::shared();
    if (!backend)
        return;
    int error = 0;
    mStream = backend->openPlayback(
        QString(), int(mTimeScale),
        [this](float* frames, std::size_t count) { render(frames, count); }, &error);
    if (mStream)
        mEndTimer.start();
}

void WBMovie::closeStream()
{
    mEndTimer.stop();
    mStream.reset();
    const double seek = mSeekTo.exchange(-1.0);
    if (seek >= 0)
        mPosition.store(seek);
    for (auto& value : mHistory)
        value.store(0, std::memory_order_relaxed);
}

void WBMovie::checkEnd()
{
    if (!mEnded.load())
        return;
    mRate.store(0);
    closeStream();
    emit rateChanged(0);
    emit didEnd();
}

void WBMovie::render(float* frames, std::size_t count)
{
    const float rate = mRate.load();
    const float volume = mVolume.load();
    double position = mPosition.load();
    const double seek = mSeekTo.exchange(-1.0);
    if (seek >= 0)
        position = seek;
    const std::size_t size = mSamples.size();
    const double last = double(size > 0 ? size - 1 : 0);
    std::size_t index = mHistoryIndex.load(std::memory_order_relaxed);
    bool ended = mEnded.load();
    for (std::size_t i = 0; i < count; ++i) {
        float value = 0;
        if (!ended && rate != 0 && size > 0) {
            const double clamped = std::clamp(position, 0.0, last);
            const std::size_t base = std::size_t(clamped);
            const double fraction = clamped - double(base);
            const float next = base + 1 < size ? mSamples[base + 1] : mSamples[base];
            value = float(mSamples[base] + (next - mSamples[base]) * fraction) * volume;
            position += rate;
            if (position >= double(size)) {
                position = double(size);
                ended = true;
            } else if (position <= 0) {
                position = 0;
                ended = true;
            }
        }
        frames[i] = value;
        mHistory[index].store(value, std::memory_order_relaxed);
        index = (index + 1) % kHistory;
    }
    mHistoryIndex.store(index, std::memory_order_release);
    mPosition.store(position);
    if (ended)
        mEnded.store(true);
}

int WBMovie::setFrequencyMeteringBandCount(int bands)
{
    if (bands <= 0) {
        mAnalyzer.reset();
        return 0;
    }
    mAnalyzer = std::make_unique<WBFrequencyAnalyzer>(int(mTimeScale), bands);
    return mAnalyzer->bandCount();
}

bool WBMovie::frequencyLevels(std::vector<float>* levels)
{
    if (!mAnalyzer)
        return false;
    std::vector<float> window(WBFrequencyAnalyzer::kWindow);
    const std::size_t end = mHistoryIndex.load(std::memory_order_acquire);
    for (std::size_t i = 0; i < window.size(); ++i)
        window[i] = mHistory[(end + kHistory - window.size() + i) % kHistory].load(
            std::memory_order_relaxed);
    mAnalyzer->analyze(window.data(), levels);
    return true;
}
