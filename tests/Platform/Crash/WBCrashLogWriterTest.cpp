/*
 * Crashes child processes on purpose and checks the log entry each one leaves and how it ends. The
 * crash tests fork through inChild(), install the writer in the child and raise a signal there;
 * the parent then looks at the wait status and reads the log from the test home's folder, which
 * both processes use. Installing in the child alone leaves the test program's own signal handlers
 * as they are. A child whose body returns exits with 0, so a failed install shows up as a missing
 * signal.
 */
#include "WBCrashLogWriter.h"
#include "WBTestHome.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// Runs the body in a child process whose fatal signals start at their default dispositions
// (a sanitizer's handlers are taken away) and answers its wait status.
template <typename Body> int inChild(Body body)
{
    // The child gets a copy of whatever stdio still holds in its buffers and could print it a
    // second time, so they are emptied before the fork.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        for (int signal : kFatalSignals)
            std::signal(signal, SIG_DFL);
        body();
        // _exit() skips the exit handlers and static destructors copied from the parent. Status 0
        // means that the body came back without a fatal signal.
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

// Answers 0 for a child that exited by itself. No signal has that number, so a comparison with
// SIGSEGV then fails.
int terminatingSignal(int status)
{
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

volatile int gDepth = 0;

// A page that may not be touched.
volatile int* forbiddenPage()
{
    // PROT_NONE makes a read or a write fault while the address stays reserved and known to the
    // test.
    void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return page == MAP_FAILED ? nullptr : static_cast<volatile int*>(page);
}

// Deep enough to run out of stack; the volatile depth keeps it from being a loop.
int recurse(int level)
{
    // With at least 1 KiB in each frame, a stack of 8 MiB is used up within 8192 levels, long
    // before the limit of 100000000.
    volatile char frame[1024];
    frame[0] = char(level);
    gDepth = level;
    // The addition after the call keeps it out of tail position, so each level needs a frame of
    // its own.
    return level < 100000000 ? recurse(level + 1) + frame[0] : 0;
}

class WBCrashLogWriterTest : public testing::Test
{
protected:
    // Has to be declared before folder, whose initializer calls home.file().
    WBTestHome home;
    QString folder = home.file(".local/state/org.warblet.Warblet/CrashReporter");
    QString log() const { return folder + QStringLiteral("/warblet.crash.log"); }
};

} // namespace

TEST_F(WBCrashLogWriterTest, FolderIsInTheStateHome)
{
    EXPECT_EQ(WBCrashLogWriter::folder(), folder);
    EXPECT_EQ(WBCrashLogWriter::fileName(QStringLiteral("warblet")),
              QStringLiteral("warblet.crash.log"));
}

TEST_F(WBCrashLogWriterTest, SignalSentToTheProcessLeavesAnEntryAndStillEndsIt)
{
    const int status = inChild([&] {
        if (WBCrashLogWriter::install(folder, QStringLiteral("warblet")))
            ::kill(::getpid(), SIGSEGV);
    });
    EXPECT_EQ(terminatingSignal(status), SIGSEGV);
    const QByteArray text = readFile(log());
    EXPECT_TRUE(text.startsWith("Process:       warblet\nIdentifier:    org.warblet.Warblet\n"))
        << text.constData();
    EXPECT_TRUE(text.contains("\nSignal:        SIGSEGV (11)\n")) << text.constData();
    // A signal sent with kill() carries no faulting address, so the entry must leave that line
    // out.
    EXPECT_FALSE(text.contains("Fault address"));
    EXPECT_TRUE(text.contains("\nBacktrace:\n"));
    // backtrace_symbols_fd writes one "object(symbol+offset)[address]" line per frame.
    EXPECT_GE(text.count("[0x"), 3) << text.constData();
    // The separator stands between entries, so a log with a single entry has none.
    EXPECT_FALSE(text.contains(WBCrashLogWriter::kEntrySeparator));
}

TEST_F(WBCrashLogWriterTest, FaultNamesTheAddressItHit)
{
    // Mapped before the fork, so the child has the page at the same address and the parent can
    // look for that number in the log.
    volatile int* page = forbiddenPage();
    ASSERT_NE(page, nullptr);
    const int status = inChild([&] {
        if (WBCrashLogWriter::install(folder, QStringLiteral("warblet")))
            *page = 1;
    });
    EXPECT_EQ(terminatingSignal(status), SIGSEGV);
    const QByteArray text = readFile(log());
    // The address is expected in lower-case hexadecimal without padding: a page at 4096 would read
    // 0x1000.
    EXPECT_TRUE(text.contains("\nSignal:        SIGSEGV (11)\nFault address: 0x" +
                              QByteArray::number(quintptr(page), 16) + "\n"))
        << text.constData();
}

// With the normal stack used up, a handler that ran on it would fault again, and the process would
// end without an entry.
TEST_F(WBCrashLogWriterTest, StackOverflowIsWrittenFromTheAlternateStack)
{
    const int status = inChild([&] {
        if (WBCrashLogWriter::install(folder, QStringLiteral("warblet")))
            recurse(0);
    });
    EXPECT_EQ(terminatingSignal(status), SIGSEGV);
    EXPECT_TRUE(readFile(log()).contains("Signal:        SIGSEGV (11)"));
}

TEST_F(WBCrashLogWriterTest, EachFatalSignalIsNamedAndEndsTheProcess)
{
    const struct
    {
        int signal;
        const char* line;
    } cases[] = {{SIGBUS, "Signal:        SIGBUS (7)\n"},
                 {SIGILL, "Signal:        SIGILL (4)\n"},
                 {SIGFPE, "Signal:        SIGFPE (8)\n"},
                 {SIGABRT, "Signal:        SIGABRT (6)\n"}};
    for (const auto& testCase : cases) {
        // Entries are appended, so the log is removed to give each case one of its own.
        QFile::remove(log());
        const int status = inChild([&] {
            if (!WBCrashLogWriter::install(folder, QStringLiteral("warblet")))
                return;
            // abort() is the usual source of SIGABRT, and it ends the process even when a handler
            // returns.
            if (testCase.signal == SIGABRT)
                std::abort();
            ::raise(testCase.signal);
        });
        EXPECT_EQ(terminatingSignal(status), testCase.signal) << testCase.line;
        EXPECT_TRUE(readFile(log()).contains(testCase.line)) << testCase.line;
    }
}

TEST_F(WBCrashLogWriterTest, LaterCrashesAreAppendedAfterTheSeparator)
{
    for (int run = 0; run < 2; ++run)
        inChild([&] {
            if (WBCrashLogWriter::install(folder, QStringLiteral("warblet")))
                ::raise(SIGILL);
        });
    const QByteArray text = readFile(log());
    const QByteArray separator = WBCrashLogWriter::kEntrySeparator;
    // Two runs give entry, separator, entry. The second run adds the separator before its own
    // entry, so the log neither starts nor ends with one.
    EXPECT_EQ(text.count(separator), 1) << text.constData();
    EXPECT_TRUE(text.startsWith("Process:       warblet\n"));
    EXPECT_TRUE(text.mid(text.indexOf(separator) + separator.size())
                    .startsWith("Process:       warblet\n"));
    EXPECT_FALSE(text.endsWith(separator));
}

TEST_F(WBCrashLogWriterTest, TheHandlerFromBeforeRunsAfterTheEntryIsWritten)
{
    const int status = inChild([&] {
        // Set before install(), so the writer finds it as the earlier handler and has to pass the
        // signal on to it. Exit status 42 can come from nowhere else.
        std::signal(SIGSEGV, [](int) { _exit(42); });
        if (WBCrashLogWriter::install(folder, QStringLiteral("warblet")))
            ::raise(SIGSEGV);
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 42);
    EXPECT_TRUE(readFile(log()).contains("SIGSEGV"));
}

TEST_F(WBCrashLogWriterTest, OneEntryWhenTheHandlerFromBeforeAborts)
{
    const int status = inChild([&] {
        // The earlier handler raises a second fatal signal while the first is still being handled.
        // That SIGABRT must end the process without adding another entry.
        std::signal(SIGSEGV, [](int) { std::abort(); });
        if (WBCrashLogWriter::install(folder, QStringLiteral("warblet")))
            ::raise(SIGSEGV);
    });
    EXPECT_EQ(terminatingSignal(status), SIGABRT);
    const QByteArray text = readFile(log());
    EXPECT_EQ(text.count("Process:"), 1) << text.constData();
    EXPECT_TRUE(text.contains("SIGSEGV"));
}

TEST_F(WBCrashLogWriterTest, NothingIsInstalledWhenTheLogCannotBeOpened)
{
    // A file where the folder should be; a folder where the log should be.
    QDir().mkpath(home.file("blocked"));
    QFile blocker(home.file("blocked/CrashReporter"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QDir().mkpath(folder + QStringLiteral("/warblet.crash.log"));
    for (const QString& where : {home.file("blocked/CrashReporter"), folder}) {
        const int status = inChild([&] {
            // Exit status 1 reports an install that claimed success. After a refused one, SIGSEGV
            // must still have the default action set by inChild() and end the child.
            if (WBCrashLogWriter::install(where, QStringLiteral("warblet")))
                _exit(1);
            ::raise(SIGSEGV);
        });
        EXPECT_EQ(terminatingSignal(status), SIGSEGV) << where.toStdString();
    }
    EXPECT_EQ(readFile(home.file("blocked/CrashReporter")), QByteArray());
}

TEST_F(WBCrashLogWriterTest, ALinkOrAFIFOInTheLogsPlaceIsRefusedAtOnce)
{
    QDir().mkpath(folder);
    const QString target = home.file("target.txt");
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the user's own text\n");
    }
    const QByteArray path = QFile::encodeName(log());
    int reader = -1;
    // Each case puts something other than a regular file at the log's path. They share target and
    // reader, which are checked during and after the loop.
    const std::function<void()> cases[] = {
        [&] { ASSERT_TRUE(QFile::link(target, log())); },
        // No reader: a writer that waits would hang the launch.
        [&] { ASSERT_EQ(::mkfifo(path.constData(), 0600), 0); },
        // A reader there: the open succeeds, and the file is still refused.
        [&] {
            ASSERT_EQ(::mkfifo(path.constData(), 0600), 0);
            // O_NONBLOCK lets this open return although nobody has the FIFO open for writing yet.
            reader = ::open(path.constData(), O_RDONLY | O_NONBLOCK);
            ASSERT_GE(reader, 0);
        },
    };
    for (const auto& setUp : cases) {
        // Takes away what the case before put there. For the link, this removes the link itself
        // and leaves its target.
        QFile::remove(log());
        setUp();
        // Should install() wait in open(), the alarm ends the child after 5 seconds with SIGALRM,
        // and the comparison with SIGSEGV fails instead of the test hanging.
        const int status = inChild([&] {
            ::alarm(5);
            if (WBCrashLogWriter::install(folder, QStringLiteral("warblet")))
                _exit(1);
            ::raise(SIGSEGV);
        });
        EXPECT_EQ(terminatingSignal(status), SIGSEGV);
        EXPECT_EQ(readFile(target), QByteArray("the user's own text\n"));
    }
    char byte = 0;
    // read() gives 0 when no writer is left and -1 when there is nothing to read yet. A result of
    // 1 would be a byte from an entry.
    EXPECT_LE(::read(reader, &byte, 1), 0) << "an entry was written into the FIFO";
    ::close(reader);
}

TEST_F(WBCrashLogWriterTest, UninstallPutsBackTheDispositionsFromBefore)
{
    const int status = inChild([&] {
        std::signal(SIGFPE, [](int) { _exit(43); });
        if (!WBCrashLogWriter::install(folder, QStringLiteral("warblet")))
            return;
        WBCrashLogWriter::uninstall();
        ::raise(SIGFPE);
    });
    // Status 43 shows that the earlier handler is back in place, and the empty log shows that the
    // writer no longer took part.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 43);
    EXPECT_EQ(readFile(log()), QByteArray());
}
