// How soon a chosen alert sound is heard: from the call that starts it to the sound server's
// announcement of the new playback stream, read from "pactl subscribe", and how long the call
// holds the main thread. Two ways: libcanberra by the sound's theme name (what the program
// uses), and the program's own movie player on the sound's file.
//
// usage: EventSoundBenchmark [runs]   (needs a sound server: run it under scripts/test-env)

#include "WBBenchmarkClock.h"
#include "WBEventSound.h"
#include "WBMovie.h"
#include "WBPulseBackend.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

const char* const kSounds[] = {"alarm-clock-elapsed", "phone-incoming-call", "complete"};

// The server's announcements of new and removed playback streams.
class StreamEvents
{
public:
    StreamEvents()
    {
        mSubscribe.start(QStringLiteral("pactl"), {QStringLiteral("subscribe")});
        mSubscribe.waitForStarted();
        // Nothing says that it listens: give it a moment before the first run.
        waitFor("'never'", 300);
    }
    ~StreamEvents()
    {
        mSubscribe.kill();
        mSubscribe.waitForFinished();
    }
    // Waits for a line holding the text; false after the time.
    bool waitFor(const char* text, int timeoutMs)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < timeoutMs) {
            while (mSubscribe.canReadLine()) {
                const QByteArray line = mSubscribe.readLine();
                if (line.contains(text) && line.contains("sink-input"))
                    return true;
            }
            mSubscribe.waitForReadyRead(5);
            QCoreApplication::processEvents();
        }
        return false;
    }

private:
    QProcess mSubscribe;
};

struct Figures
{
    std::vector<double> heard;   // ms from the call to the new stream
    std::vector<double> blocked; // ms the call took
    int missed = 0;
};

double median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// start plays the sound and returns what stops it.
Figures measure(StreamEvents& events, int runs,
                const std::function<std::function<void()>(const char* sound)>& start)
{
    Figures figures;
    for (int run = 0; run < runs; ++run)
        for (const char* sound : kSounds) {
            QElapsedTimer timer;
            timer.start();
            const std::function<void()> stop = start(sound);
            figures.blocked.push_back(WBBenchmarkClock::milliseconds(timer));
            if (events.waitFor("'new'", 4000))
                figures.heard.push_back(WBBenchmarkClock::milliseconds(timer));
            else
                ++figures.missed;
            stop();
            events.waitFor("'remove'", 2000);
        }
    return figures;
}

void print(const char* way, const Figures& figures)
{
    std::printf("%-38s heard after %7.1f ms (median of %zu), call held the thread %6.1f ms, "
                "no stream within 4 s: %d\n",
                way, median(figures.heard), figures.heard.size(), median(figures.blocked),
                figures.missed);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    StreamEvents events;

    WBEventSound eventSound;
    print("libcanberra, by theme name", measure(events, runs, [&](const char* sound) {
              eventSound.play(QString::fromLatin1(sound));
              return std::function<void()>([&] { eventSound.stop(); });
          }));

    WBPulseBackend* backend = WBPulseBackend::shared();
    print("movie player, on the theme's file", measure(events, runs, [&](const char* sound) {
              QString error;
              std::shared_ptr<WBMovie> movie =
                  WBMovie::open(QStringLiteral("/usr/share/sounds/freedesktop/stereo/%1.oga")
                                    .arg(QString::fromLatin1(sound)),
                                &error, backend);
              if (movie)
                  movie->play();
              return std::function<void()>([movie] {
                  if (movie)
                      movie->stop();
              });
          }));
    return 0;
}
