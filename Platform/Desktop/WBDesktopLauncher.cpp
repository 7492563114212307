/*
 * Tries commands one after another until one does its job, without blocking the event loop. Each
 * launch is an object that spawns a child, learns of its end from a notifier or a polling timer,
 * and then either tells the verdict or starts the next command. A deadline settles the verdict
 * while the child still runs. The object deletes itself once the verdict is settled and no child
 * is left to reap.
 */
#include "WBDesktopLauncher.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace WBDesktopLauncher {

namespace {

// Starts the command in a session of its own; its process id, or -1.
pid_t spawn(const Command& command)
{
    // A command without a program name counts as one that cannot be started, so the caller goes on
    // to the next.
    if (command.isEmpty() || command.first().isEmpty())
        return -1;
    std::vector<QByteArray> strings;
    for (const QString& argument : command)
        strings.push_back(QFile::encodeName(argument));
    // These pointers lead into the byte arrays above, which must stay alive and unchanged until
    // the spawn call is done.
    std::vector<char*> argv;
    for (QByteArray& string : strings)
        argv.push_back(string.data());
    argv.push_back(nullptr);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t mask;
    sigemptyset(&mask);
    // An empty mask keeps the child from inheriting signals blocked here. The set is copied into
    // the attributes, so the variable can be reused below.
    posix_spawnattr_setsigmask(&attributes, &mask);
    // Signals this program ignores (a closed pipe) act normally in the child.
    sigaddset(&mask, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &mask);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);

    pid_t pid = -1;
    // posix_spawnp returns the error number itself, and 0 means the child was started.
    const int failed =
        ::posix_spawnp(&pid, argv.front(), &files, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    return failed ? -1 : pid;
}

// One launch: the commands still to try, the child of the one tried now, and the verdict.
class Launch : public QObject
{
public:
    Launch(const QList<Command>& commands, QObject* context, Verdict verdict, int verdictMs)
        : QObject(QCoreApplication::instance()), mCommands(commands), mContext(context),
          mVerdict(std::move(verdict)), mVerdictMs(verdictMs)
    {
        mPoll.setInterval(1000);
        connect(&mPoll, &QTimer::timeout, this, &Launch::p_reap);
        mDeadline.setSingleShot(true);
        connect(&mDeadline, &QTimer::timeout, this, [this] { p_decide(true); });
    }
    // The child is not killed; just the means of watching it are released.
    ~Launch() override { p_forgetChild(); }

    // Also called by p_reap() after a failure. Commands are taken off the list as they are tried,
    // so none runs twice, and an empty list means failure.
    void start()
    {
        while (!mCommands.isEmpty()) {
            mPid = spawn(mCommands.takeFirst());
            if (mPid > 0) {
                p_watch();
                return;
            }
        }
        p_decide(false);
    }

private:
    // Learns of the child's end through its process descriptor, or every second without one.
    void p_watch()
    {
        mStarted.start();
        // Each command gets the full time. With the default of 15 seconds, a first command that
        // fails after 10 and a second that keeps running give the verdict after 25.
        mDeadline.start(mVerdictMs);
        // The descriptor becomes readable when the child ends. Where the kernel refuses the call,
        // the timer polls instead.
        const int fd = int(::syscall(SYS_pidfd_open, mPid, 0));
        if (fd >= 0) {
            mPidFd = fd;
            mNotifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
            connect(mNotifier, &QSocketNotifier::activated, this, &Launch::p_reap);
        } else {
            mPoll.start();
        }
    }
    void p_reap()
    {
        int status = 0;
        pid_t done;
        do
            done = ::waitpid(mPid, &status, WNOHANG);
        while (done < 0 && errno == EINTR);
        // The child still runs, which is the usual answer when the timer polls.
        if (done == 0)
            return;
        // A child reaped elsewhere gave no status: nothing says it failed.
        const bool worked = done != mPid || (WIFEXITED(status) && WEXITSTATUS(status) == 0);
        const bool inTime = mStarted.elapsed() < mVerdictMs;
        p_forgetChild();
        mPid = -1;
        // The verdict was settled at the deadline, and the object stayed just to reap the child.
        if (!mVerdict) {
            deleteLater();
        } else if (worked || !inTime) {
            p_decide(true);
        } else {
            mDeadline.stop();
            start();
        }
    }
    void p_forgetChild()
    {
        mPoll.stop();
        delete mNotifier;
        mNotifier = nullptr;
        // Closed after the notifier is gone, so the event loop is not left watching a closed
        // descriptor.
        if (mPidFd >= 0)
            ::close(mPidFd);
        mPidFd = -1;
    }
    // Tells the verdict once; the child, if any, is still reaped when it ends.
    void p_decide(bool worked)
    {
        // Goes through the event loop, so the verdict comes after launch() has returned even when
        // no command could be started. Giving the context to the timer drops the call if the
        // context is destroyed first.
        if (mVerdict && mContext)
            QTimer::singleShot(0, mContext, [verdict = mVerdict, worked] { verdict(worked); });
        mVerdict = nullptr;
        // With a child still running the object has to stay; p_reap() deletes it later.
        if (mPid <= 0)
            deleteLater();
    }

    QList<Command> mCommands;
    QPointer<QObject> mContext;
    // Emptied once the verdict is settled, which p_reap() and p_decide() test.
    Verdict mVerdict;
    int mVerdictMs;
    // Above 0 while a child waits to be reaped.
    pid_t mPid = -1;
    int mPidFd = -1;
    QSocketNotifier* mNotifier = nullptr;
    QTimer mPoll;
    QTimer mDeadline;
    QElapsedTimer mStarted;
};

} // namespace

void launch(const QList<Command>& commands, QObject* context, Verdict verdict, int verdictMs)
{
    auto* launch = new Launch(commands, context, std::move(verdict), verdictMs);
    launch->start();
}

} // namespace WBDesktopLauncher
