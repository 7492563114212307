// The notes player with long notes: the resident memory while the player plays a one-hour note
// (from its start, scanning ahead at three times the speed, from its middle) beside a 2 s note,
// the sound pulled through the fake sound server as fast as it decodes; then the CPU the
// spectrum analyzer costs per second of playback, playing in real time once with the bare
// player and once with the analyzer following it, in the same run.
//
// usage: NotesPlayerBenchmark [hours] [seconds of real-time playback]

#include "WBBenchmarkClock.h"
#include "WBFakeAudioBackend.h"
#include "WBMovie.h"
#include "WBMovieAdditions.h"
#include "WBMoviePlayer.h"
#include "WBMoviePlayerDelegate.h"
#include "WBSpectrumAnalyzerView.h"
#include "WBTestTakes.h"
#include "WBUserDefaults.h"

#include <QApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

using namespace WBBenchmarkClock;

// Hands the player one file.
class OneNote : public WBMoviePlayerDelegate
{
public:
    OneNote(const QString& path, WBAudioBackend* backend) : mPath(path), mBackend(backend) {}
    std::unique_ptr<WBMovie> movieForPlayer(WBMoviePlayer*) override
    {
        return WBMovie::open(mPath, nullptr, mBackend);
    }
    std::unique_ptr<WBMovie> nextMovieForPlayer(WBMoviePlayer*) override { return nullptr; }
    std::unique_ptr<WBMovie> prevMovieForPlayer(WBMoviePlayer*) override { return nullptr; }

private:
    QString mPath;
    WBAudioBackend* mBackend;
};

// Pulls the sound of the playing movie as fast as it decodes, for that many seconds of the
// movie's own time or until it stops; the most resident memory on the way.
long pullAsFastAsItDecodes(WBFakeAudioBackend& backend, WBMovie* movie, double seconds, long most)
{
    const qint64 start = movie->currentTime();
    const qint64 target = qint64(seconds * double(movie->timeScale()));
    const auto began = std::chrono::steady_clock::now();
    while (movie->rate() != 0 && std::abs(movie->currentTime() - start) < target &&
           std::chrono::steady_clock::now() - began < std::chrono::minutes(2)) {
        const qint64 at = movie->currentTime();
        backend.pull(2048);
        QCoreApplication::processEvents();
        if (movie->currentTime() == at)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        most = std::max(most, residentKilobytes());
    }
    return most;
}

// The most resident memory the player adds while it plays the note.
long memoryWhilePlaying(const QString& path, bool longNote, WBUserDefaults& defaults)
{
    WBFakeAudioBackend backend;
    OneNote note(path, &backend);
    WBMoviePlayer player(defaults);
    player.setDelegate(&note);
    const long before = residentKilobytes();
    long most = before;
    player.play();
    WBMovie* movie = player.movie();
    if (!movie)
        return -1;
    most = pullAsFastAsItDecodes(backend, movie, longNote ? 60 : 10, most);
    if (longNote) {
        movie->setRate(WBMoviePlayer::kScanRate);
        most = pullAsFastAsItDecodes(backend, movie, 300, most);
        movie->setRate(1.0f);
        player.timeSliderCellGotoSecond(nullptr, WBMovieAdditions::durationInSeconds(*movie) / 2);
        most = pullAsFastAsItDecodes(backend, movie, 60, most);
    }
    player.stop();
    return most - before;
}

// The analyzer with the CPU time of its drawing (a metering read, the bars, the fills) counted.
class TimedAnalyzer : public WBSpectrumAnalyzerView
{
public:
    using WBSpectrumAnalyzerView::WBSpectrumAnalyzerView;
    double seconds = 0;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        const double start = threadSeconds();
        WBSpectrumAnalyzerView::paintEvent(event);
        seconds += threadSeconds() - start;
        ++paints;
    }
};

struct Cost
{
    double processCpu = 0; // seconds
    double mainThreadCpu = 0;
    double played = 0; // seconds of the movie
    double analyzerCpu = 0;
    int analyzerPaints = 0;
};

// Plays in real time: the test's sound server is pulled every 20 ms, as a sound server would.
Cost playInRealTime(const QString& path, double seconds, bool analyzer, WBUserDefaults& defaults)
{
    WBFakeAudioBackend backend;
    OneNote note(path, &backend);
    WBMoviePlayer player(defaults);
    player.setDelegate(&note);
    QWidget window;
    window.resize(130, 40);
    std::unique_ptr<TimedAnalyzer> view;
    if (analyzer) {
        view = std::make_unique<TimedAnalyzer>(&window);
        view->setGeometry(10, 4, 104, 32);
        view->awakeFromNib(&player);
    }
    window.show();
    QTimer server;
    server.setInterval(20);
    server.setTimerType(Qt::PreciseTimer);
    QObject::connect(&server, &QTimer::timeout, [&] { backend.pull(441); });
    player.play();
    const double startProcess = processSeconds();
    const double startThread = threadSeconds();
    const qint64 startTime = player.movie()->currentTime();
    server.start();
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
    Cost cost;
    cost.processCpu = processSeconds() - startProcess;
    cost.mainThreadCpu = threadSeconds() - startThread;
    cost.played =
        double(player.movie()->currentTime() - startTime) / double(player.movie()->timeScale());
    if (view) {
        cost.analyzerCpu = view->seconds;
        cost.analyzerPaints = view->paints;
    }
    server.stop();
    player.stop();
    return cost;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const double hours = argc > 1 ? std::max(0.01, std::atof(argv[1])) : 1.0;
    const double realTime = argc > 2 ? std::max(1.0, std::atof(argv[2])) : 10.0;
    QTemporaryDir dir;
    WBUserDefaults defaults(dir.filePath(QStringLiteral("prefs.plist")));
    const QString shortNote = dir.filePath(QStringLiteral("short.mov"));
    const QString longNote = dir.filePath(QStringLiteral("long.mov"));
    std::fprintf(stderr, "writing a note of %.2f h with the recorder's movie writer...\n", hours);
    if (!WBWriteTake(shortNote, 2.0) || !WBWriteTake(longNote, hours * 3600)) {
        std::fprintf(stderr, "the notes could not be written\n");
        return 1;
    }
    // The first opening loads FFmpeg and its tables, the first analyzer FFTW's: not counted.
    {
        auto movie = WBMovie::open(shortNote, nullptr, nullptr);
        if (movie)
            movie->setFrequencyMeteringBandCount(12);
    }
    memoryWhilePlaying(shortNote, false, defaults);

    const long brief = memoryWhilePlaying(shortNote, false, defaults);
    const long hour = memoryWhilePlaying(longNote, true, defaults);
    std::printf("resident memory added while playing: 2 s note %6ld kB, %.2f h note %6ld kB\n",
                brief, hours, hour);
    const bool memoryKept = hour >= 0 && brief >= 0 && hour - brief <= 10 * 1024;
    std::printf("long note within 10 MB of the short one (target): %s (%+ld kB)\n",
                memoryKept ? "yes" : "no", hour - brief);

    const Cost bare = playInRealTime(longNote, realTime, false, defaults);
    const Cost metered = playInRealTime(longNote, realTime, true, defaults);
    const auto perSecond = [](double cpu, const Cost& cost) {
        return cost.played > 0 ? 100.0 * cpu / cost.played : 0.0;
    };
    std::printf("real-time playback of %.1f s: bare player %.2f %% of a core (main thread "
                "%.2f %%), with the analyzer %.2f %% (main thread %.2f %%)\n",
                bare.played, perSecond(bare.processCpu, bare), perSecond(bare.mainThreadCpu, bare),
                perSecond(metered.processCpu, metered), perSecond(metered.mainThreadCpu, metered));
    // The analyzer's own drawing, measured inside the run; the difference of the two runs
    // beside it says the same within what other work on the machine changes.
    const double analyzerCost = perSecond(metered.analyzerCpu, metered);
    std::printf("spectrum analyzer: %.3f %% of a core per second of playback (%d redraws, "
                "%.0f us each); the two runs differ by %+.2f %%; under 1 %% (target): %s\n",
                analyzerCost, metered.analyzerPaints,
                metered.analyzerPaints ? 1e6 * metered.analyzerCpu / metered.analyzerPaints : 0.0,
                perSecond(metered.processCpu, metered) - perSecond(bare.processCpu, bare),
                analyzerCost < 1.0 ? "yes" : "no");
    return memoryKept && analyzerCost < 1.0 ? 0 : 1;
}
