// Start-up: time from exec to the main window mapped on the X server, for warblet and for a
// minimal Qt Widgets program, and the resident memory of both once idle (warblet shown and
// hidden with "-S"). Warblet is measured on
// its first launch (a new home folder each time: settings, library and sound-server cookie are
// made) and on later launches (one home folder that an earlier launch made). Run it inside
// scripts/test-env (it needs the X server, the sound server and the session bus).

#include "WBBenchmarkProgram.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include <xcb/xcb.h>

namespace {

struct Launch
{
    double mappedMs = -1;
    long residentKb = -1;
};

long residentKilobytes(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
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
    while (!title.isEmpty() && clock.elapsed() < 20000) {
        if (isMapped(connection, root, title.toUtf8())) {
            result.mappedMs = double(clock.nsecsElapsed()) / 1e6;
            break;
        }
        QThread::msleep(2);
    }
    xcb_disconnect(connection);
    if (measureMemory) {
        QThread::msleep(6000);
        result.residentKb = residentKilobytes(process.processId());
    }
    process.terminate();
    if (!process.waitForFinished(5000))
        process.kill();
    process.waitForFinished();
    return result;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

struct Series
{
    std::vector<double> warblet;
    std::vector<double> minimal;
};

void print(const char* name, const Series& series)
{
    const double w = median(series.warblet);
    const double m = median(series.minimal);
    std::printf("%s to window mapped (median of %zu): warblet %.1f ms, minimal Qt program "
                "%.1f ms, ratio %.2f (target at most 1.5)\n",
                name, series.warblet.size(), w, m, m > 0 ? w / m : -1.0);
}

bool complete(const Series& series)
{
    return median(series.warblet) > 0 && median(series.minimal) > 0;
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
    const long shown = launch(warblet, title, settled.path(), true).residentKb;
    const long hidden =
        launch(warblet, QString(), settled.path(), true, {QStringLiteral("-S")}).residentKb;
    const long floor = launch(minimal, minimalTitle, settled.path(), true).residentKb;
    for (int i = 0; i < runs; ++i) {
        QTemporaryDir fresh;
        first.minimal.push_back(launch(minimal, minimalTitle, fresh.path(), false).mappedMs);
        first.warblet.push_back(launch(warblet, title, fresh.path(), false).mappedMs);
        later.minimal.push_back(launch(minimal, minimalTitle, settled.path(), false).mappedMs);
        later.warblet.push_back(launch(warblet, title, settled.path(), false).mappedMs);
    }
    print("first launch", first);
    print("later launch", later);
    std::printf("resident memory while idle: warblet shown %.1f MB (target under 50 MB), hidden "
                "%.1f MB (target under 45 MB), minimal Qt program %.1f MB\n",
                shown / 1024.0, hidden / 1024.0, floor / 1024.0);
    return complete(first) && complete(later) && shown > 0 && hidden > 0 ? 0 : 1;
}
