// scripts/test-env as a run meets it: stopped by a signal it ends everything it started and
// removes its folder, and a run that changes a folder it watches fails.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <ostream>

namespace {

const QString kScript = QStringLiteral(WB_TEST_SOURCE_DIR "/scripts/test-env");
constexpr int kBoundMs = 30000;

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The processes whose environment carries the marker of one environment.
QStringList markedProcesses(const QByteArray& marker)
{
    QStringList found;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isNumber = false;
        entry.toInt(&isNumber);
        if (!isNumber)
            continue;
        for (const QByteArray& variable :
             readFile(QStringLiteral("/proc/%1/environ").arg(entry)).split('\0')) {
            if (variable.startsWith("WARBLET_TEST_ENV=") &&
                variable.mid(17).split(' ').contains(marker))
                found << entry;
        }
    }
    return found;
}

// One run of the script in a temporary folder of its own (its TMPDIR): the command given
// writes the markers of the environment to a file there, then runs the rest.
class TestEnvRun
{
public:
    explicit TestEnvRun(const QString& commandAfterReady,
                        const QProcessEnvironment& extra = QProcessEnvironment())
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), mFolder.path());
        environment.insert(extra);
        mProcess.setProcessEnvironment(environment);
        mProcess.start(kScript, {QStringLiteral("sh"), QStringLiteral("-c"),
                                 QStringLiteral("echo \"$WARBLET_TEST_ENV\" > '%1'; %2")
                                     .arg(readyFile(), commandAfterReady)});
    }

    ~TestEnvRun()
    {
        if (mProcess.state() != QProcess::NotRunning) {
            mProcess.kill();
            mProcess.waitForFinished(kBoundMs);
        }
    }

    // The marker of this environment once its command runs, empty when it did not start.
    QByteArray waitUntilReady()
    {
        const bool ready =
            QTest::qWaitFor([&] { return !readFile(readyFile()).trimmed().isEmpty(); }, kBoundMs);
        return ready ? readFile(readyFile()).trimmed().split(' ').constLast() : QByteArray();
    }

    // The script's exit status, -1 when it did not end within the bound or crashed.
    int waitForExit()
    {
        if (!mProcess.waitForFinished(kBoundMs) || mProcess.exitStatus() != QProcess::NormalExit)
            return -1;
        return mProcess.exitCode();
    }

    qint64 pid() const { return mProcess.processId(); }
    QString errors() { return QString::fromLocal8Bit(mProcess.readAllStandardError()); }
    // What the script left in its temporary folder besides the file of the markers.
    QStringList leftInFolder() const
    {
        QStringList left =
            QDir(mFolder.path())
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        left.removeAll(QStringLiteral("markers"));
        return left;
    }

private:
    QString readyFile() const { return mFolder.filePath(QStringLiteral("markers")); }

    QTemporaryDir mFolder;
    QProcess mProcess;
};

class TestEnvSignalTest : public testing::TestWithParam<int>
{
};

TEST_P(TestEnvSignalTest, AStoppedRunEndsEverythingItStartedAndRemovesItsFolder)
{
    const int signal = GetParam();
    TestEnvRun run(QStringLiteral("sleep 600"));
    const QByteArray marker = run.waitUntilReady();
    ASSERT_FALSE(marker.isEmpty()) << run.errors().toStdString();
    // The command, the bus, the X server and the sound server.
    EXPECT_GE(markedProcesses(marker).size(), 4);

    ASSERT_EQ(::kill(pid_t(run.pid()), signal), 0);
    EXPECT_EQ(run.waitForExit(), 128 + signal) << run.errors().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return markedProcesses(marker).isEmpty(); }, kBoundMs))
        << markedProcesses(marker).join(' ').toStdString();
    EXPECT_EQ(run.leftInFolder(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Signals, TestEnvSignalTest, testing::Values(SIGINT, SIGTERM, SIGHUP));

struct WatchedCase
{
    const char* name;
    // Run in the environment, with $W the watched folder holding the file "f".
    const char* command;
    int status;
};

void PrintTo(const WatchedCase& c, std::ostream* out)
{
    *out << c.name;
}

class TestEnvWatchedTest : public testing::TestWithParam<WatchedCase>
{
};

TEST_P(TestEnvWatchedTest, ARunThatChangesAWatchedFolderFails)
{
    const WatchedCase& c = GetParam();
    QTemporaryDir watched;
    ASSERT_TRUE(watched.isValid());
    QFile file(watched.filePath(QStringLiteral("f")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write("as found\n"), 9);
    file.close();

    QProcessEnvironment extra;
    extra.insert(QStringLiteral("WARBLET_TEST_WATCHED"), watched.path());
    extra.insert(QStringLiteral("W"), watched.path());
    TestEnvRun run(QString::fromLatin1(c.command), extra);
    EXPECT_EQ(run.waitForExit(), c.status) << run.errors().toStdString();
    if (c.status == 1) {
        EXPECT_TRUE(run.errors().contains(QStringLiteral("the tests changed ") + watched.path()));
    }
    EXPECT_EQ(run.leftInFolder(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TestEnvWatchedTest,
    testing::Values(WatchedCase{"Untouched", "cat \"$W/f\" >/dev/null", 0},
                    WatchedCase{"TheCommandsOwnStatus", "exit 3", 3},
                    WatchedCase{"Rewritten", "echo other > \"$W/f\"", 1},
                    WatchedCase{"RewrittenAlike", "printf 'as found\\n' > \"$W/f\"", 0},
                    WatchedCase{"AFileAdded", "touch \"$W/g\"", 1},
                    WatchedCase{"AFileRemoved", "rm \"$W/f\"", 1},
                    WatchedCase{"ItsModeChanged", "chmod 600 \"$W/f\"", 1}),
    [](const testing::TestParamInfo<WatchedCase>& info) { return std::string(info.param.name); });

} // namespace
