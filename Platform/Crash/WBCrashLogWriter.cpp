#include "WBCrashLogWriter.h"

#include "WBBundle.h"
#include "WBFileSystem.h"
#include "WBPaths.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Everything the handler touches is made ahead: the open file, the header text, the alternate
// stack. The handler itself only formats numbers into a stack buffer and calls write(2),
// fstat(2), time(2), backtrace(3), backtrace_symbols_fd(3), sigaction(2) and raise(3).

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr int kSignalCount = int(sizeof kSignals / sizeof kSignals[0]);
constexpr int kMaxFrames = 128;

struct sigaction gPrevious[kSignalCount];
bool gInstalled = false;
std::atomic<int> gFd{-1};
std::atomic_flag gWritten = ATOMIC_FLAG_INIT;
char gHeader[1024];
size_t gHeaderLength = 0;
alignas(16) char gAlternateStack[1 << 16];

void writeAll(int fd, const char* data, size_t length)
{
    while (length > 0) {
        const ssize_t written = ::write(fd, data, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        data += written;
        length -= size_t(written);
    }
}

void writeText(int fd, const char* text)
{
    writeAll(fd, text, std::strlen(text));
}

// Digits of the value in the base, at least minimumDigits of them, into out (no terminator);
// answers how many were written.
size_t formatNumber(char* out, unsigned long long value, unsigned base, size_t minimumDigits)
{
    char reversed[32];
    size_t count = 0;
    do {
        reversed[count++] = "0123456789abcdef"[value % base];
        value /= base;
    } while (value != 0 && count < sizeof reversed);
    while (count < minimumDigits && count < sizeof reversed)
        reversed[count++] = '0';
    for (size_t i = 0; i < count; ++i)
        out[i] = reversed[count - 1 - i];
    return count;
}

void writeNumber(int fd, unsigned long long value, unsigned base = 10, size_t minimumDigits = 1)
{
    char digits[32];
    writeAll(fd, digits, formatNumber(digits, value, base, minimumDigits));
}

// "YYYY-MM-DD HH:MM:SS UTC" by arithmetic alone (gmtime is not safe in a signal handler).
void writeUTCTime(int fd, long long seconds)
{
    long long days = seconds / 86400;
    long long rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    // Civil date from days since 1970-01-01 (proleptic Gregorian).
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long dayOfEra = days - era * 146097;
    const long long yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long monthIndex = (5 * dayOfYear + 2) / 153;
    const long long day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    const long long month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    const long long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);

    writeNumber(fd, (unsigned long long)year, 10, 4);
    writeText(fd, "-");
    writeNumber(fd, (unsigned long long)month, 10, 2);
    writeText(fd, "-");
    writeNumber(fd, (unsigned long long)day, 10, 2);
    writeText(fd, " ");
    writeNumber(fd, (unsigned long long)(rest / 3600), 10, 2);
    writeText(fd, ":");
    writeNumber(fd, (unsigned long long)(rest / 60 % 60), 10, 2);
    writeText(fd, ":");
    writeNumber(fd, (unsigned long long)(rest % 60), 10, 2);
    writeText(fd, " UTC");
}

const char* signalName(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGILL:
        return "SIGILL";
    case SIGFPE:
        return "SIGFPE";
    case SIGABRT:
        return "SIGABRT";
    }
    return "signal";
}

void writeEntry(int fd, int signal, const siginfo_t* info)
{
    struct stat file;
    if (::fstat(fd, &file) == 0 && file.st_size > 0)
        writeText(fd, WBCrashLogWriter::kEntrySeparator);
    writeAll(fd, gHeader, gHeaderLength);
    writeText(fd, "PID:           ");
    writeNumber(fd, (unsigned long long)::getpid());
    writeText(fd, "\nThread:        ");
    writeNumber(fd, (unsigned long long)::gettid());
    writeText(fd, "\nDate/Time:     ");
    writeUTCTime(fd, (long long)::time(nullptr));
    writeText(fd, "\nSignal:        ");
    writeText(fd, signalName(signal));
    writeText(fd, " (");
    writeNumber(fd, (unsigned long long)signal);
    writeText(fd, ")\n");
    // A fault raised by the processor (not sent by a process) names the address it hit.
    if (info && info->si_code > 0 && signal != SIGABRT) {
        writeText(fd, "Fault address: 0x");
        writeNumber(fd, (unsigned long long)(uintptr_t)info->si_addr, 16);
        writeText(fd, "\n");
    }
    writeText(fd, "\nBacktrace:\n");
    void* frames[kMaxFrames];
    const int count = ::backtrace(frames, kMaxFrames);
    ::backtrace_symbols_fd(frames, count, fd);
    ::fsync(fd);
}

int indexOf(int signal)
{
    for (int i = 0; i < kSignalCount; ++i)
        if (kSignals[i] == signal)
            return i;
    return -1;
}

void onFatalSignal(int signal, siginfo_t* info, void*)
{
    const int savedErrno = errno;
    const int fd = gFd.load();
    // One entry per process, even when several threads fail or a later handler aborts.
    if (fd >= 0 && !gWritten.test_and_set())
        writeEntry(fd, signal, info);
    const int index = indexOf(signal);
    if (index >= 0)
        ::sigaction(signal, &gPrevious[index], nullptr);
    // A signal sent by a process (or abort) is sent again, to this thread; a fault of the
    // processor happens again when the handler returns. Either way the disposition from before
    // decides what happens next.
    if (!info || info->si_code <= 0 || signal == SIGABRT)
        ::raise(signal);
    errno = savedErrno;
}

void formatHeader(const QString& executable)
{
    const QByteArray header =
        QStringLiteral("Process:       %1\nIdentifier:    %2\nVersion:       %3 (%4)\n")
            .arg(executable, WBBundle::identifier(), WBBundle::shortVersion(), WBBundle::version())
            .toUtf8();
    gHeaderLength = std::min(size_t(header.size()), sizeof gHeader);
    std::memcpy(gHeader, header.constData(), gHeaderLength);
}

void installAlternateStack()
{
    stack_t current = {};
    if (::sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE))
        return; // someone (a sanitizer) has given this thread one already
    stack_t stack = {};
    stack.ss_sp = gAlternateStack;
    stack.ss_size = sizeof gAlternateStack;
    ::sigaltstack(&stack, nullptr);
}

} // namespace

namespace WBCrashLogWriter {

QString folder()
{
    return WBPaths::logFolder() + QStringLiteral("/CrashReporter");
}

QString fileName(const QString& executable)
{
    return executable + QStringLiteral(".crash.log");
}

bool install(const QString& logFolder, const QString& executable)
{
    if (!WBFileSystem::makeFolderWithParents(logFolder))
        return false;
    // Only a regular file of that name is written.
    const int fd = WBFileSystem::openRegularFile(
        logFolder + QLatin1Char('/') + fileName(executable), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd < 0)
        return false;
    formatHeader(executable);
    // The first backtrace loads the unwinder; in the handler it must already be there.
    void* frame[1];
    ::backtrace(frame, 1);
    const int previousFd = gFd.exchange(fd);
    if (previousFd >= 0)
        ::close(previousFd);
    if (gInstalled)
        return true;
    installAlternateStack();
    struct sigaction action = {};
    action.sa_sigaction = onFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    for (int i = 0; i < kSignalCount; ++i)
        ::sigaction(kSignals[i], &action, &gPrevious[i]);
    gInstalled = true;
    return true;
}

void uninstall()
{
    if (gInstalled) {
        for (int i = 0; i < kSignalCount; ++i)
            ::sigaction(kSignals[i], &gPrevious[i], nullptr);
        gInstalled = false;
    }
    const int fd = gFd.exchange(-1);
    if (fd >= 0)
        ::close(fd);
    gWritten.clear();
}

} // namespace WBCrashLogWriter
