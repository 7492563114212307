#pragma once

#include <QString>

#include <vector>

// What libavformat finds in a media file, and its first audio stream decoded to mono float.
struct WBMediaProbe
{
    bool opened = false;
    int streamCount = 0;
    QString codecName;
    int profile = -1;
    int sampleRate = 0;
    int channels = 0;
    double durationSeconds = 0;
    // The audio stream's own duration in samples, -1 when the container gives none.
    long long durationSamples = -1;
    std::vector<float> samples;
    // Why reading the file ended: AVERROR_EOF once every packet was read, else the demuxer's
    // error (a fragment cut off part way gives "partial file").
    int readEnd = 0;
    // Packets of the audio stream that the decoder refused or could not decode.
    int decodeErrors = 0;

    static WBMediaProbe probe(const QString& path);
    // Frequency of the strongest component of samples [from, from + count).
    double dominantFrequency(std::size_t from, std::size_t count) const;
};

// Expects the recorder's format: one stream of AAC-LC at 22050 Hz, mono.
void WBExpectRecorderFormat(const WBMediaProbe& probe);
