// The crash-report window on a large crash log: warblet's peak resident memory (VmHWM) once the
// window is up, for a 50 MB crash log with a 20 MB log of the run that crashed, and for a
// one-line crash log beside it. Run it inside scripts/test-env (it needs the X server, the sound
// server and the session bus).

#include "WBBenchmarkProgram.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

namespace {

long peakResidentKilobytes(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

bool crashWindowIsUp()
{
    QProcess search;
    search.start(QStringLiteral("xdotool"),
                 {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                  QStringLiteral("--name"), QStringLiteral("^Crash Report$")});
    return search.waitForFinished(5000) && search.exitCode() == 0;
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
    const long peak = up ? peakResidentKilobytes(process.processId()) : -1;
    process.terminate();
    if (!process.waitForFinished(5000))
        process.kill();
    process.waitForFinished();
    return peak;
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
    return small > 0 && large > 0 ? 0 : 1;
}
