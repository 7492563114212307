#include "WBTestTakes.h"

#include <QFile>
#include <QTemporaryDir>

#include <cmath>

std::vector<float> WBSine(double frequency, std::size_t frames, std::size_t first)
{
    std::vector<float> samples(frames);
    for (std::size_t i = 0; i < frames; ++i)
        samples[i] =
            0.5f *
            float(std::sin(2 * M_PI * frequency * double(first + i) / WBMovieWriter::kSampleRate));
    return samples;
}

namespace {
std::unique_ptr<WBMovieWriter> write(const QString& path, double seconds, double frequency)
{
    QString error;
    auto writer = WBMovieWriter::create(path, &error);
    if (!writer)
        return nullptr;
    const auto frames = std::size_t(seconds * WBMovieWriter::kSampleRate);
    // In pieces, as the encoder thread hands them over.
    constexpr std::size_t kPiece = 22050;
    for (std::size_t at = 0; at < frames; at += kPiece) {
        const std::vector<float> piece = WBSine(frequency, std::min(kPiece, frames - at), at);
        if (writer->write(piece.data(), piece.size()) != 0)
            return nullptr;
    }
    return writer;
}
} // namespace

bool WBWriteTake(const QString& path, double seconds, double frequency)
{
    auto writer = write(path, seconds, frequency);
    return writer && writer->finish() == 0;
}

std::unique_ptr<WBMovieWriter> WBWriteUnfinishedTake(const QString& path, double seconds)
{
    return write(path, seconds, 1000);
}

bool WBWriteTakeWithoutSamples(const QString& path)
{
    // A finished movie without a sample is removed: the copy is taken while it is written,
    // after its first sample, which writes the header but fills no fragment yet.
    QTemporaryDir dir;
    const QString written = dir.filePath(QStringLiteral("header.mov"));
    const std::unique_ptr<WBMovieWriter> writer =
        write(written, 1.0 / WBMovieWriter::kSampleRate, 1000);
    QFile::remove(path);
    return writer && QFile::copy(written, path);
}
