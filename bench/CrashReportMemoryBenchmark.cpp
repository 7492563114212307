// The crash-report window on a large crash log: warblet's peak resident memory (VmHWM) once the
// window is up, for a 50 MB crash log with a 20 MB log of the run that crashed, and for a
// one-line crash log beside it. Then the report sent to local servers whose answers would not
// end (an endless body, 1 GB announced, a one-byte drip) or that send it on elsewhere: the time
// from Send to the failure alert (or to the window closing as sent) and how far the resident
// memory rose above its level with the window up. Run it inside scripts/test-env (it needs the
// X server, the sound server and the session bus).

#include "WBBenchmarkProgram.h"
#include "WBBenchmarkServers.h"
#include "WBProcessStatus.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cstdio>

namespace {

long residentKilobytes(qint64 pid, const QByteArray& field = "VmHWM:")
{
    return WBStatusKilobytes(QString::number(pid), field);
}

// The id of a window of that title; empty while none is up.
QString windowNamed(const QString& title)
{
    QProcess search;
    search.start(QStringLiteral("xdotool"),
                 {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                  QStringLiteral("--name"), QLatin1Char('^') + title + QLatin1Char('$')});
    if (!search.waitForFinished(5000) || search.exitCode() != 0)
        return QString();
    return QString::fromLatin1(search.readAllStandardOutput()).section(QLatin1Char('\n'), 0, 0);
}

bool crashWindowIsUp()
{
    return !windowNamed(QStringLiteral("Crash Report")).isEmpty();
}

// Sets a process's peak resident memory back to its present one.
bool resetPeak(qint64 pid)
{
    QFile refs(QStringLiteral("/proc/%1/clear_refs").arg(pid));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

bool xdotool(const QStringList& arguments)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), arguments);
    return xdotool.waitForFinished(5000) && xdotool.exitCode() == 0;
}

bool writeFile(const QString& path, const QByteArray& head, const QByteArray& repeated, int times)
{
    QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(head) != head.size())
        return false;
    for (int i = 0; i < times; ++i)
        if (file.write(repeated) != repeated.size())
            return false;
    return true;
}

// Launches warblet on a home folder holding a crash log of that many megabytes (none: one line)
// and answers its peak resident memory once the crash window is up; -1 when it did not come.
long launch(const QString& program, int crashLogMegabytes)
{
    QTemporaryDir home;
    const QString state = home.filePath(QStringLiteral(".local/state/org.warblet.Warblet"));
    QByteArray frames;
    for (int line = 0; frames.size() < 1024 * 1024; ++line)
        frames += "frame " + QByteArray::number(line) + " libwarblet.so(+0x1234)[0x7f00]\n";
    const bool written =
        writeFile(home.filePath(QStringLiteral(".config/Warblet/org.warblet.Warblet.plist")),
                  "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>"
                  "WBCrashReporterLastCrashReportDate</key><real>100</real></dict></plist>\n",
                  {}, 0) &&
        writeFile(state + QStringLiteral("/CrashReporter/warblet.crash.log"),
                  "Signal:        SIGSEGV (11)\n", frames, crashLogMegabytes) &&
        writeFile(state + QStringLiteral("/warblet.log"), "warblet[1] INFO -- Starting\n",
                  QByteArray("warblet[1] a line of the run that crashed\n").repeated(25000),
                  crashLogMegabytes > 0 ? 20 : 0);
    if (!written)
        return -1;

    QProcessEnvironment environment = WBBenchmarkProgramEnvironment(home.path());
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, {QStringLiteral("-S")});
    if (!process.waitForStarted())
        return -1;
    QElapsedTimer clock;
    clock.start();
    bool up = false;
    while (!up && clock.elapsed() < 30000 && !process.waitForFinished(0)) {
        up = crashWindowIsUp();
        QThread::msleep(50);
    }
    // Painted and settled.
    QThread::msleep(1000);
    const long peak = up ? residentKilobytes(process.processId()) : -1;
    process.terminate();
    if (!process.waitForFinished(5000))
        process.kill();
    process.waitForFinished();
    return peak;
}

struct PostFigure
{
    // From Send to the end of the post; -1 when it did not end within kPostWaitMs.
    qint64 milliseconds = -1;
    long risenKilobytes = -1;
    const char* outcome = "not sent: no window";
};

constexpr int kPostWaitMs = 90000;

// Launches warblet on a one-line crash log with the service at the server, presses Send in the
// crash window (the address comes from EMAIL) and measures the post until the failure alert or
// the window closing as sent.
PostFigure postTo(const QString& program, const QString& hostSetting)
{
    QTemporaryDir home;
    const QString state = home.filePath(QStringLiteral(".local/state/org.warblet.Warblet"));
    const bool written =
        writeFile(home.filePath(QStringLiteral(".config/Warblet/org.warblet.Warblet.plist")),
                  "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>"
                  "WBCrashReporterLastCrashReportDate</key><real>100</real><key>"
                  "supportServiceHost</key><string>" +
                      hostSetting.toLatin1() + "</string></dict></plist>\n",
                  {}, 0) &&
        writeFile(state + QStringLiteral("/CrashReporter/warblet.crash.log"),
                  "Signal:        SIGSEGV (11)\n", {}, 0);
    PostFigure figure;
    if (!written)
        return figure;
    QProcessEnvironment environment = WBBenchmarkProgramEnvironment(home.path());
    environment.insert(QStringLiteral("EMAIL"), QStringLiteral("ann@example.com"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, {QStringLiteral("-S")});
    QString window;
    if (process.waitForStarted() &&
        QTest::qWaitFor(
            [&] { return !(window = windowNamed(QStringLiteral("Crash Report"))).isEmpty(); },
            30000)) {
        const long idle = residentKilobytes(process.processId(), "VmRSS:");
        QElapsedTimer clock;
        if (resetPeak(process.processId()) &&
            xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window})) {
            clock.start();
            xdotool({QStringLiteral("key"), QStringLiteral("Return")});
            bool failed = false;
            const bool ended = QTest::qWaitFor(
                [&] {
                    failed = !windowNamed(QStringLiteral("Failed to send message")).isEmpty();
                    return failed || !crashWindowIsUp();
                },
                kPostWaitMs);
            figure.outcome = "no end within 90 s";
            if (ended) {
                figure.milliseconds = clock.elapsed();
                figure.outcome = failed ? "failure alert" : "window closed as sent";
            }
            figure.risenKilobytes = residentKilobytes(process.processId()) - idle;
        }
    }
    process.terminate();
    if (!process.waitForFinished(5000))
        process.kill();
    process.waitForFinished();
    return figure;
}

void printPost(const char* name, const PostFigure& figure)
{
    std::printf("report to a server with %-24s %-22s after %6.1f s, resident memory %8.1f MB "
                "above the window's\n",
                name, figure.outcome, figure.milliseconds / 1000.0, figure.risenKilobytes / 1024.0);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QString warblet =
        QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/warblet"));
    const long small = launch(warblet, 0);
    const long large = launch(warblet, 50);
    std::printf("peak resident memory with the crash window up: %.1f MB for a 50 MB crash log "
                "and a 20 MB log (target under 80 MB), %.1f MB for a one-line crash log\n",
                large / 1024.0, small / 1024.0);

    WBBenchmarkServers servers;
    if (!servers.listening)
        return 1;
    const int connections =
        servers.postToEachHostileAnswer("/email/crash_report", [&](const char* answer) {
            printPost(answer, postTo(warblet, servers.host));
        });
    std::printf("connections the redirect reached: %d\n", connections);
    return small > 0 && large > 0 ? 0 : 1;
}
