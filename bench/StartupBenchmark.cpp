// Start-up: time from exec to the main window mapped on the X server, for warblet and for a
// minimal Qt Widgets program, and the resident memory of both once idle (warblet shown and
// hidden with "-S"). Warblet is measured on its first launch (a new home folder each time:
// settings, library and sound-server cookie are made) and on later launches (one home folder that
// an earlier launch made). A launch that fails (the program ends, or maps no window within 20 s)
// gives no figure: the failures are counted and said with their reasons, the medians are those of
// the measured launches, and the benchmark then exits with status 1. Run it inside
// scripts/test-env (it needs the X server, the sound server and the session bus).

#include "WBBenchmarkProgram.h"
#include "WBProcessStatus.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMap>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include <xcb/xcb.h>

namespace {

constexpr int kWindowBoundMs = 20000;

// One launch: its figures, or why it has none.
struct Launch
{
    double mappedMs = -1;
    long residentKb = -1;
    // Empty when measured.
    QString failure;
};

long residentKilobytes(qint64 pid)
{
    return WBStatusKilobytes(QString::number(pid), "VmRSS:");
}

// Whether a top-level window with exactly that title is mapped.
bool isMapped(xcb_connection_t* connection, xcb_window_t root, const QByteArray& title)
{
    xcb_query_tree_reply_t* tree =
        xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr);
    if (!tree)
        return false;
    bool found = false;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
        xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
            connection, xcb_get_window_attributes(connection, children[i]), nullptr);
        const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        free(attributes);
        if (!viewable)
            continue;
        xcb_get_property_reply_t* name = xcb_get_property_reply(
            connection,
            xcb_get_property(connection, 0, children[i], XCB_ATOM_WM_NAME, XCB_ATOM_ANY, 0, 256),
            nullptr);
        if (name) {
            const int length = xcb_get_property_value_length(name);
            found = length == title.size() && std::memcmp(xcb_get_property_value(name),
                                                          title.constData(), size_t(length)) == 0;
        }
        free(name);
    }
    free(tree);
    return found;
}

// Why the process is no longer running.
QString endOf(const QProcess& process)
{
    if (process.error() == QProcess::FailedToStart)
        return QStringLiteral("did not start (%1)").arg(process.errorString());
    if (process.exitStatus() == QProcess::CrashExit)
        return QStringLiteral("crashed");
    return QStringLiteral("exited with status %1").arg(process.exitCode());
}

// Whether the process has ended, waiting for it at most that long.
bool hasEnded(QProcess& process, int waitMs)
{
    return process.state() == QProcess::NotRunning || process.waitForFinished(waitMs);
}

// Starts the program with that home folder and polls the X server for its window (none
// with an empty title: then only the memory is measured).
Launch launch(const QString& program, const QString& title, const QString& home, bool measureMemory,
              const QStringList& arguments = {})
{
    QProcess process;
    process.setProcessEnvironment(WBBenchmarkProgramEnvironment(home));
    process.setProgram(program);
    process.setArguments(arguments);
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    QElapsedTimer clock;
    clock.start();
    process.start();
    Launch result;
    while (!title.isEmpty()) {
        if (isMapped(connection, root, title.toUtf8())) {
            result.mappedMs = double(clock.nsecsElapsed()) / 1e6;
            break;
        }
        if (hasEnded(process, 2)) {
            result.failure = endOf(process);
            break;
        }
        if (clock.elapsed() >= kWindowBoundMs) {
            result.failure = QStringLiteral("no window within %1 s").arg(kWindowBoundMs / 1000);
            break;
        }
    }
    xcb_disconnect(connection);
    if (measureMemory && result.failure.isEmpty()) {
        // Idle: done with what it does at start.
        if (hasEnded(process, 6000))
            result.failure = endOf(process);
        else
            result.residentKb = residentKilobytes(process.processId());
    }
    process.terminate();
    if (!process.waitForFinished(5000))
        process.kill();
    process.waitForFinished();
    return result;
}

// The figures of one program's launches and the failures among them, by reason.
struct Figures
{
    std::vector<double> measured;
    QMap<QString, int> failures;
    int failed = 0;

    void add(const Launch& launch)
    {
        if (launch.failure.isEmpty()) {
            measured.push_back(launch.mappedMs);
            return;
        }
        ++failures[launch.failure];
        ++failed;
    }

    double median() const
    {
        std::vector<double> values = measured;
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    }

    // "3 of 15 launches failed: no window within 20 s (2), exited with status 1 (1)".
    QString failureText() const
    {
        QStringList reasons;
        for (auto it = failures.cbegin(); it != failures.cend(); ++it)
            reasons << QStringLiteral("%1 (%2)").arg(it.key()).arg(it.value());
        return QStringLiteral("%1 of %2 launches failed: %3")
            .arg(failed)
            .arg(failed + int(measured.size()))
            .arg(reasons.join(QStringLiteral(", ")));
    }
};

struct Series
{
    Figures warblet;
    Figures minimal;
};

// The median of the measured launches, or that none was measured.
QString figure(const Figures& figures)
{
    if (figures.measured.empty())
        return QStringLiteral("not measured");
    return QStringLiteral("%1 ms (median of %2)")
        .arg(figures.median(), 0, 'f', 1)
        .arg(figures.measured.size());
}

void print(const char* name, const Series& series)
{
    QString line = QStringLiteral("%1 to window mapped: warblet %2, minimal Qt program %3")
                       .arg(QLatin1String(name), figure(series.warblet), figure(series.minimal));
    if (!series.warblet.measured.empty() && !series.minimal.measured.empty())
        line += QStringLiteral(", ratio %1 (target at most 1.5)")
                    .arg(series.warblet.median() / series.minimal.median(), 0, 'f', 2);
    std::printf("%s\n", qPrintable(line));
    for (const auto& [program, figures] :
         {std::pair{"warblet", &series.warblet}, std::pair{"minimal Qt program", &series.minimal}})
        if (figures->failed > 0)
            std::printf("  %s: %s\n", program, qPrintable(figures->failureText()));
}

// The idle memory of one launch in MB, or why it has none.
QString memory(const Launch& launch)
{
    if (!launch.failure.isEmpty())
        return QStringLiteral("not measured (%1)").arg(launch.failure);
    if (launch.residentKb < 0)
        return QStringLiteral("not measured (its memory could not be read)");
    return QStringLiteral("%1 MB").arg(launch.residentKb / 1024.0, 0, 'f', 1);
}

bool complete(const Launch& launch)
{
    return launch.failure.isEmpty() && launch.residentKb >= 0;
}

bool complete(const Series& series)
{
    return series.warblet.failed == 0 && series.minimal.failed == 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QString folder = QCoreApplication::applicationDirPath();
    const QString warblet = QDir::cleanPath(folder + QStringLiteral("/../bin/warblet"));
    const QString minimal = folder + QStringLiteral("/MinimalWindow");
    const QString title = QStringLiteral("Warblet");
    const QString minimalTitle = QStringLiteral("MinimalWindow");
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 15;

    Series first;
    Series later;
    QTemporaryDir settled;
    const Launch shown = launch(warblet, title, settled.path(), true);
    const Launch hidden = launch(warblet, QString(), settled.path(), true, {QStringLiteral("-S")});
    const Launch floor = launch(minimal, minimalTitle, settled.path(), true);
    for (int i = 0; i < runs; ++i) {
        QTemporaryDir fresh;
        first.minimal.add(launch(minimal, minimalTitle, fresh.path(), false));
        first.warblet.add(launch(warblet, title, fresh.path(), false));
        later.minimal.add(launch(minimal, minimalTitle, settled.path(), false));
        later.warblet.add(launch(warblet, title, settled.path(), false));
    }
    print("first launch", first);
    print("later launch", later);
    std::printf("resident memory while idle: warblet shown %s (target under 50 MB), hidden %s "
                "(target under 45 MB), minimal Qt program %s\n",
                qPrintable(memory(shown)), qPrintable(memory(hidden)), qPrintable(memory(floor)));
    return complete(first) && complete(later) && complete(shown) && complete(hidden) &&
                   complete(floor)
               ? 0
               : 1;
}
