/*
 * Reads a media file with libavformat and libavcodec into a plain value that tests compare
 * against, and measures the strongest tone in a stretch of the decoded sound. The probe takes the
 * container's figures first, then sends the chosen audio stream's packets to the decoder in file
 * order, appending channel 0 of each frame to samples. The frequency measurement reads just
 * samples and sampleRate, so a caller may fill those two by hand, as the playback test does with a
 * recording. The format check looks at the metadata alone.
 */
#include "WBMediaProbe.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/samplefmt.h>
}

#include <fftw3.h>

#include <QFile>
#include <gtest/gtest.h>

#include <cmath>

WBMediaProbe WBMediaProbe::probe(const QString& path)
{
    WBMediaProbe result;
    av_log_set_level(AV_LOG_QUIET);
    AVFormatContext* format = nullptr;
    const QByteArray file = QFile::encodeName(path);
    // A failed open leaves nothing to close, whereas from here on each return has to close the
    // context. Both early returns leave opened false.
    if (avformat_open_input(&format, file.constData(), nullptr, nullptr) < 0)
        return result;
    if (avformat_find_stream_info(format, nullptr) < 0) {
        avformat_close_input(&format);
        return result;
    }
    result.opened = true;
    result.streamCount = int(format->nb_streams);
    result.durationSeconds =
        format->duration == AV_NOPTS_VALUE ? 0 : double(format->duration) / AV_TIME_BASE;
    const AVCodec* decoder = nullptr;
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (index >= 0) {
        const AVCodecParameters* parameters = format->streams[index]->codecpar;
        result.codecName = QString::fromLatin1(avcodec_get_name(parameters->codec_id));
        result.profile = parameters->profile;
        result.sampleRate = parameters->sample_rate;
        result.channels = parameters->ch_layout.nb_channels;
        const AVStream* stream = format->streams[index];
        // Converts from the stream's time base to samples: 4000 ticks of 1/1000 s at 22050 Hz
        // become 88200.
        if (stream->duration != AV_NOPTS_VALUE && parameters->sample_rate > 0)
            result.durationSamples = av_rescale_q(stream->duration, stream->time_base,
                                                  AVRational{1, parameters->sample_rate});
        AVCodecContext* codec = avcodec_alloc_context3(decoder);
        avcodec_parameters_to_context(codec, parameters);
        avcodec_open2(codec, decoder, nullptr);
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        // Takes out every frame the decoder has ready, as one packet may give none or several.
        // EAGAIN means it wants another packet, and EOF that it has been flushed; neither counts
        // as an error.
        auto drain = [&] {
            for (;;) {
                const int received = avcodec_receive_frame(codec, frame);
                if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
                    break;
                if (received < 0) {
                    ++result.decodeErrors;
                    break;
                }
                // Channel 0 is enough here, as float.
                const auto sampleFormat = AVSampleFormat(frame->format);
                // Interleaved stereo holds both channels in data[0], so sample 5 of channel 0 is
                // at index 10; planar sound has a plane for each channel and is read one by one.
                const int step =
                    av_sample_fmt_is_planar(sampleFormat) ? 1 : frame->ch_layout.nb_channels;
                for (int i = 0; i < frame->nb_samples; ++i) {
                    const int at = i * step;
                    // Asking for the packed form lets one case serve both the planar and the
                    // interleaved layout. Integers are scaled to the range from -1 to 1, so a
                    // 16-bit 16384 becomes 0.5; other formats add no samples.
                    switch (av_get_packed_sample_fmt(sampleFormat)) {
                    case AV_SAMPLE_FMT_FLT:
                        result.samples.push_back(
                            reinterpret_cast<const float*>(frame->data[0])[at]);
                        break;
                    case AV_SAMPLE_FMT_S16:
                        result.samples.push_back(
                            float(reinterpret_cast<const int16_t*>(frame->data[0])[at]) / 32768.0f);
                        break;
                    case AV_SAMPLE_FMT_S32:
                        result.samples.push_back(
                            float(double(reinterpret_cast<const int32_t*>(frame->data[0])[at]) /
                                  2147483648.0));
                        break;
                    default:
                        break;
                    }
                }
            }
        };
        while ((result.readEnd = av_read_frame(format, packet)) >= 0) {
            if (packet->stream_index == index) {
                if (avcodec_send_packet(codec, packet) < 0)
                    ++result.decodeErrors;
                drain();
            }
            av_packet_unref(packet);
        }
        // A null packet flushes the decoder, so that the second drain gets the frames it still
        // held back.
        avcodec_send_packet(codec, nullptr);
        drain();
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
    }
    avformat_close_input(&format);
    return result;
}

double WBMediaProbe::dominantFrequency(std::size_t from, std::size_t count) const
{
    if (from + count > samples.size() || count < 16 || sampleRate <= 0)
        return 0;
    float* input = fftwf_alloc_real(count);
    fftwf_complex* output = fftwf_alloc_complex(count / 2 + 1);
    fftwf_plan plan = fftwf_plan_dft_r2c_1d(int(count), input, output, FFTW_ESTIMATE);
    // A Hann window fades both ends to zero, so a tone that does not fit the stretch in whole
    // cycles spreads less into distant bins.
    for (std::size_t i = 0; i < count; ++i)
        input[i] = samples[from + i] *
                   float(0.5 - 0.5 * std::cos(2 * M_PI * double(i) / double(count - 1)));
    fftwf_execute(plan);
    // Bin 0 is the constant offset, not a tone, so the search starts at 1.
    std::size_t best = 1;
    float bestMagnitude = 0;
    for (std::size_t bin = 1; bin <= count / 2; ++bin) {
        const float magnitude = std::hypot(output[bin][0], output[bin][1]);
        if (magnitude > bestMagnitude) {
            bestMagnitude = magnitude;
            best = bin;
        }
    }
    fftwf_destroy_plan(plan);
    fftwf_free(input);
    fftwf_free(output);
    // Bins are sampleRate / count apart: with 8192 samples at 22050 Hz that is about 2.69 Hz, and
    // bin 743 stands for about 1999.9 Hz.
    return double(best) * sampleRate / double(count);
}

void WBExpectRecorderFormat(const WBMediaProbe& probe)
{
    EXPECT_EQ(probe.streamCount, 1);
    EXPECT_EQ(probe.codecName, QStringLiteral("aac"));
    EXPECT_EQ(probe.profile, FF_PROFILE_AAC_LOW);
    EXPECT_EQ(probe.sampleRate, 22050);
    EXPECT_EQ(probe.channels, 1);
}
