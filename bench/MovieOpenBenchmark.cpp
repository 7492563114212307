// Opening a take and reading its duration: time and resident memory for a one-hour take
// beside a 2 s take, both written by the recorder's movie writer into a temporary folder; then
// the resident memory while ten minutes of the long take play at triple speed through the fake
// sound server, pulled as fast as it decodes.
//
// usage: MovieOpenBenchmark [hours]

#include "WBBenchmarkClock.h"
#include "WBFakeAudioBackend.h"
#include "WBMovie.h"
#include "WBMovieWriter.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using WBBenchmarkClock::residentKilobytes;

bool writeTake(const QString& path, double seconds)
{
    QString error;
    auto writer = WBMovieWriter::create(path, &error);
    if (!writer)
        return false;
    const auto frames = std::size_t(seconds * WBMovieWriter::kSampleRate);
    std::vector<float> piece(WBMovieWriter::kSampleRate);
    for (std::size_t at = 0; at < frames; at += piece.size()) {
        const std::size_t count = std::min(piece.size(), frames - at);
        for (std::size_t i = 0; i < count; ++i)
            piece[i] =
                0.5f *
                float(std::sin(2 * M_PI * 1000 * double(at + i) / WBMovieWriter::kSampleRate));
        if (writer->write(piece.data(), count) != 0)
            return false;
    }
    return writer->finish() == 0;
}

struct Opening
{
    double milliseconds = 0; // the median of the runs
    long kilobytes = 0;      // the most resident memory a run added
    double seconds = 0;      // the duration read
};

Opening measureOpening(const QString& path)
{
    constexpr int kRuns = 7;
    std::vector<double> times;
    Opening result;
    for (int run = 0; run < kRuns; ++run) {
        const long before = residentKilobytes();
        const auto start = Clock::now();
        QString error;
        auto movie = WBMovie::open(path, &error, nullptr);
        const double seconds = movie ? double(movie->duration()) / double(movie->timeScale()) : 0;
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        result.kilobytes = std::max(result.kilobytes, residentKilobytes() - before);
        result.seconds = seconds;
    }
    std::sort(times.begin(), times.end());
    result.milliseconds = times[times.size() / 2];
    return result;
}

void print(const char* name, const Opening& opening)
{
    std::printf("%-16s duration %9.3f s  open %7.2f ms  resident +%6ld kB\n", name, opening.seconds,
                opening.milliseconds, opening.kilobytes);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const double hours = argc > 1 ? std::max(0.01, std::atof(argv[1])) : 1.0;
    QTemporaryDir dir;
    const QString shortTake = dir.filePath("short.mov");
    const QString longTake = dir.filePath("long.mov");
    std::fprintf(stderr, "writing a take of %.2f h with the recorder's movie writer...\n", hours);
    if (!writeTake(shortTake, 2.0) || !writeTake(longTake, hours * 3600)) {
        std::fprintf(stderr, "the takes could not be written\n");
        return 1;
    }
    // The first opening loads FFmpeg and its tables: not counted.
    WBMovie::open(shortTake, nullptr, nullptr);

    const Opening brief = measureOpening(shortTake);
    const Opening hour = measureOpening(longTake);
    print("2 s take", brief);
    print(QStringLiteral("%1 h take").arg(hours).toUtf8().constData(), hour);
    const bool opensFast = hour.milliseconds < 50 && hour.kilobytes < 10 * 1024;
    std::printf("long take: under 50 ms and 10 MB (target): %s\n", opensFast ? "yes" : "no");

    // Ten minutes (or the whole take) at triple speed, as fast as the decoder goes.
    WBFakeAudioBackend backend;
    auto movie = WBMovie::open(longTake, nullptr, &backend);
    if (!movie)
        return 1;
    const long before = residentKilobytes();
    long most = before;
    const qint64 end = std::min<qint64>(movie->duration(), 600LL * movie->timeScale());
    const auto start = Clock::now();
    movie->setRate(3.0f);
    while (movie->currentTime() < end && Clock::now() - start < std::chrono::minutes(2)) {
        const qint64 at = movie->currentTime();
        backend.pull(1024);
        if (movie->currentTime() == at)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        most = std::max(most, residentKilobytes());
    }
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double played = double(movie->currentTime()) / double(movie->timeScale());
    movie->stop();
    std::printf("playing %.0f s of the long take at rate 3: %.2f s, resident +%ld kB at most\n",
                played, wall, most - before);
    return opensFast ? 0 : 1;
}
