// CPU time of the whole process per second of recorded audio, recording from a PulseAudio
// source without an effect and through the heaviest effect of the effects list, side by side
// with ffmpeg recording the same source into AAC; the engine syncs its take about once a second,
// ffmpeg does not. Run inside scripts/test-env.
//
// usage: RecordingCpuBenchmark [seconds] [source]

#include "WBEffectChain.h"
#include "WBLv2EffectUnit.h"
#include "WBMovie.h"
#include "WBPropertyList.h"
#include "WBPulseBackend.h"
#include "WBRecordingManager.h"
#include "WBResources.h"
#include "WBUserDefaults.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

// Finds the effect that costs the most CPU offline, then records the same source three times in
// turn, by a spawned ffmpeg, by the engine plain and by the engine through that effect. Each
// recording yields a Run whose CPU time is set against the length of audio found in the finished
// file. Engine runs share one manager and charge this process, while ffmpeg's cost comes from its
// own child usage. The exit status rests on the plain-to-ffmpeg ratio and on both engine runs
// having no overruns.
extern char** environ;

namespace {

// User plus system time, so work the kernel does for the recorder counts too.
double cpuSeconds(const rusage& usage)
{
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Covers all threads of this process but not its children, so ffmpeg's time never enters an engine
// figure.
double processCpu()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return cpuSeconds(usage);
}

// A run that could not start keeps its zeros; audio of 0 means there is no figure, and whoever
// divides by it must check first.
struct Run
{
    double cpu = 0;
    double audio = 0;
    unsigned overruns = 0;
};

// Which effect costs the most CPU on 10 s of a tone, with gender 1.
int heaviestEffect(const QVariantList& effects)
{
    WBLv2EffectUnitFactory factory(22050);
    std::vector<float> tone(22050 * 10);
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.5f * float(std::sin(2 * M_PI * 440 * double(i) / 22050));
    int heaviest = -1;
    double most = 0;
    std::printf("effect  cpu per s of audio (offline)\n");
    for (int index = 0; index < effects.size(); ++index) {
        const QVariantMap effect = effects[index].toMap();
        // Effects with a separate male list are measured with that one, in line with the gender
        // stored in main.
        const QString key = effect.contains("malePresets") ? "malePresets" : "presets";
        auto chain = WBEffectChain::build(effect[key].toList(), factory);
        // Processing gets a writable buffer, so each effect starts from a new copy of the tone.
        std::vector<float> samples = tone;
        const double before = processCpu();
        // Blocks of 441 samples are 20 ms at 22050 Hz, which makes 500 calls for the 10 s; the
        // minimum keeps a shorter last block inside the buffer.
        for (std::size_t at = 0; at < samples.size(); at += 441)
            chain->process(samples.data() + at, std::min<std::size_t>(441, samples.size() - at));
        // Divided by the tone's 10 s: 0.05 s of CPU gives 0.005 s per second of audio.
        const double cost = (processCpu() - before) / 10;
        std::printf("%6d  %.4f s\n", index, cost);
        // The first of equals wins, and an empty list leaves -1, the index main passes for no
        // effect.
        if (cost > most) {
            most = cost;
            heaviest = index;
        }
    }
    return heaviest;
}

Run recordWithEngine(WBRecordingManager& manager, int effect, const QString& path, int seconds)
{
    manager.selectEffect(effect);
    Run run;
    // Taken before the start and read again after the stop, so opening and closing the take are
    // part of the cost.
    const double before = processCpu();
    WBRecordingFailure failure;
    if (!manager.startNewRecordingToFilePath(path, &failure)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(failure.title), qPrintable(failure.message));
        return run;
    }
    // A local event loop keeps timers and queued signals of this thread running while the take
    // goes on.
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    run.overruns = manager.overflowCount();
    manager.stopRecording();
    run.cpu = processCpu() - before;
    // The length comes from the file, not from the seconds asked for: a duration of 1323000 at a
    // time scale of 22050 is 60 s.
    if (auto movie = WBMovie::open(path, nullptr, nullptr))
        run.audio = double(movie->duration()) / double(movie->timeScale());
    return run;
}

Run recordWithFfmpeg(const QString& source, const QString& path, int seconds)
{
    // These arrays own the text that the argument list points into, so they must live until the
    // spawn.
    const QByteArray sourceName = source.toUtf8(), file = path.toUtf8(),
                     duration = QByteArray::number(seconds);
    const char* arguments[] = {"ffmpeg",
                               "-nostdin",
                               "-loglevel",
                               "error",
                               "-y",
                               "-f",
                               "pulse",
                               "-i",
                               sourceName.constData(),
                               "-ac",
                               "1",
                               "-ar",
                               "22050",
                               "-c:a",
                               "aac",
                               "-t",
                               duration.constData(),
                               file.constData(),
                               nullptr};
    Run run;
    pid_t pid = 0;
    // Returns 0 on success and an error number otherwise; the list must end with a null pointer.
    if (posix_spawnp(&pid, "ffmpeg", nullptr, nullptr, const_cast<char**>(arguments), environ) != 0)
        return run;
    int status = 0;
    rusage usage{};
    // Blocks until ffmpeg ends and gives the usage of that child alone.
    wait4(pid, &status, 0, &usage);
    run.cpu = cpuSeconds(usage);
    if (auto movie = WBMovie::open(path, nullptr, nullptr))
        run.audio = double(movie->duration()) / double(movie->timeScale());
    return run;
}

void print(const char* name, const Run& run)
{
    std::printf("%-28s audio %6.2f s  cpu %6.3f s  cpu per s of audio %.4f  overruns %u\n", name,
                run.audio, run.cpu, run.audio > 0 ? run.cpu / run.audio : 0.0, run.overruns);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    // Zero, negative or non-numeric text becomes 1 second.
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 60;
    const QString source = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("sine");
    WBPulseBackend* backend = WBPulseBackend::shared();
    if (backend->ensureConnected() != 0) {
        std::fprintf(stderr, "no PulseAudio server: run inside scripts/test-env\n");
        return 1;
    }
    QTemporaryDir dir;
    const QString effectsPath = WBResources::path(QStringLiteral("effects.plist"));
    const int heaviest = heaviestEffect(WBPropertyList::readFile(effectsPath).toList());

    WBUserDefaults defaults(dir.filePath("defaults.plist"));
    // These settings are stored before the manager is built on them.
    defaults.setObject("selectedRecordingDeviceUID", source);
    defaults.setObject("selectedPreviewDeviceUID", "None");
    defaults.setObject("gender", 1);
    WBLv2EffectUnitFactory factory(22050);
    WBRecordingManager manager(backend, factory, defaults, effectsPath);
    QObject::connect(&manager, &WBRecordingManager::takeFailed, [](const WBRecordingFailure& f) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(f.title), qPrintable(f.message));
    });
    // A preview would run in this process and add to its CPU time.
    manager.stopPreview();

    std::printf("recording %d s from \"%s\"\n", seconds, qPrintable(source));
    const Run ffmpeg = recordWithFfmpeg(source, dir.filePath("ffmpeg.m4a"), seconds);
    const Run plain = recordWithEngine(manager, -1, dir.filePath("plain.mov"), seconds);
    const Run effect = recordWithEngine(manager, heaviest, dir.filePath("effect.mov"), seconds);
    print("ffmpeg -f pulse ... -c:a aac", ffmpeg);
    print("engine, no effect", plain);
    const QByteArray name = QStringLiteral("engine, effect %1").arg(heaviest).toUtf8();
    print(name.constData(), effect);
    // With ffmpeg at 0.6 s and the engine at 0.45 s for 60 s each, 0.0075 / 0.01 gives 0.75. A
    // ratio of 0 stands for a missing figure, so it must be above 0 to pass.
    const double floor = ffmpeg.audio > 0 ? ffmpeg.cpu / ffmpeg.audio : 0;
    const double ratio = floor > 0 && plain.audio > 0 ? (plain.cpu / plain.audio) / floor : 0;
    std::printf("no effect / ffmpeg: %.2f (target at most 1.00)\n", ratio);
    const bool good = ratio > 0 && ratio <= 1.0 && plain.overruns == 0 && effect.overruns == 0;
    return good ? 0 : 1;
}
