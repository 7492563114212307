// Quit: time from SIGTERM to the end of the process, while the crash-report window of the launch
// is up, while its report waits for a web service that takes the request and never answers, and
// once the launch is over with nothing up (target: each within a second). Each run has a new
// home folder with a crash log to offer. Run it inside scripts/test-env (it needs the X server,
// the sound server and the session bus).

#include "WBBenchmarkProgram.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <iterator>
#include <memory>
#include <vector>

namespace {

enum class Moment
{
    CrashWindowUp,
    ReportPosting,
    NothingUp,
};

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QString xdotool(const QStringList& arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    tool.waitForFinished(5000);
    return QString::fromLatin1(tool.readAllStandardOutput()).trimmed();
}

// The mapped window whose title matches, waited for; empty when none came.
QString waitForWindow(const QString& pattern)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 20000) {
        const QString id = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                    QStringLiteral("--name"), pattern})
                               .section(QLatin1Char('\n'), 0, 0);
        if (!id.isEmpty())
            return id;
        QThread::msleep(20);
    }
    return QString();
}

// Milliseconds from SIGTERM to the end of a warblet brought to that moment; -1 when it did not
// come about or the program did not end.
double quitAt(const QString& program, Moment moment, QTcpServer& server)
{
    QTemporaryDir home;
    const QString state = home.filePath(QStringLiteral(".local/state/org.warblet.Warblet"));
    const QByteArray host = "<key>supportServiceHost</key><string>http://127.0.0.1:" +
                            QByteArray::number(server.serverPort()) + "</string>";
    if (!writeFile(home.filePath(QStringLiteral(".config/Warblet/org.warblet.Warblet.plist")),
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                   "<key>WBCrashReporterLastCrashReportDate</key><real>100</real>" +
                       host + "</dict></plist>\n") ||
        (moment != Moment::NothingUp &&
         !writeFile(state + QStringLiteral("/CrashReporter/warblet.crash.log"),
                    "Signal:        SIGSEGV (11)\n")))
        return -1;

    QProcessEnvironment environment = WBBenchmarkProgramEnvironment(home.path());
    environment.insert(QStringLiteral("EMAIL"), QStringLiteral("ann@example.com"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, {QStringLiteral("-S")});
    if (!process.waitForStarted())
        return -1;

    bool ready = false;
    std::unique_ptr<QTcpSocket> connection;
    if (moment == Moment::NothingUp) {
        // The launch is over once its log says so and the rest has had its second.
        QElapsedTimer clock;
        clock.start();
        while (!ready && clock.elapsed() < 20000) {
            QFile log(state + QStringLiteral("/warblet.log"));
            ready = log.open(QIODevice::ReadOnly) && log.readAll().contains("INFO -- Starting");
            QThread::msleep(20);
        }
        QThread::msleep(1500);
    } else {
        const QString window = waitForWindow(QStringLiteral("^Crash Report$"));
        ready = !window.isEmpty();
        if (ready && moment == Moment::ReportPosting) {
            xdotool({QStringLiteral("key"), QStringLiteral("--window"), window,
                     QStringLiteral("Return")});
            // The request has come when its connection waits; it stays open, unanswered.
            ready = server.waitForNewConnection(20000);
            connection.reset(server.nextPendingConnection());
        }
    }
    double endedMs = -1;
    if (ready) {
        QElapsedTimer clock;
        clock.start();
        ::kill(pid_t(process.processId()), SIGTERM);
        if (process.waitForFinished(60000))
            endedMs = double(clock.nsecsElapsed()) / 1e6;
    }
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    }
    return endedMs;
}

// The median and longest of the measured quits; failed runs (-1) are counted, never figures.
void print(const char* name, const std::vector<double>& values)
{
    std::vector<double> measured;
    std::copy_if(values.begin(), values.end(), std::back_inserter(measured),
                 [](double value) { return value >= 0; });
    std::sort(measured.begin(), measured.end());
    const size_t failed = values.size() - measured.size();
    if (measured.empty()) {
        std::printf("quit %s: not measured, %zu of %zu runs failed (the moment did not come "
                    "about or the program did not end within 60 s)\n",
                    name, failed, values.size());
        return;
    }
    std::printf("quit %s (median of %zu): %.1f ms, longest %.1f ms (target under 1000 ms)", name,
                measured.size(), measured[measured.size() / 2], measured.back());
    if (failed > 0)
        std::printf("; %zu of %zu runs failed (the moment did not come about or the program did "
                    "not end within 60 s)",
                    failed, values.size());
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QString warblet =
        QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/warblet"));
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    // Takes connections and never answers.
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost))
        return 1;
    std::vector<double> windowUp, posting, nothingUp;
    for (int i = 0; i < runs; ++i) {
        windowUp.push_back(quitAt(warblet, Moment::CrashWindowUp, server));
        posting.push_back(quitAt(warblet, Moment::ReportPosting, server));
        nothingUp.push_back(quitAt(warblet, Moment::NothingUp, server));
    }
    print("with the crash-report window up", windowUp);
    print("while the report waits for a server that never answers", posting);
    print("with nothing up", nothingUp);
    const auto failed = [](const std::vector<double>& values) {
        return std::any_of(values.begin(), values.end(), [](double value) { return value < 0; });
    };
    return failed(windowUp) || failed(posting) || failed(nothingUp) ? 1 : 0;
}
