/*
 * Carries a signal out of the signal handler through a pipe: onSignal writes the signal's number
 * as one byte, and a socket notifier on the read end has readSignal call the handler from the
 * event loop.
 */
#include "WBTerminationSignals.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int gPipe[2] = {-1, -1};
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

void onSignal(int signal)
{
    const unsigned char byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(gPipe[1], &byte, 1);
}

} // namespace

WBTerminationSignals::WBTerminationSignals(std::function<void(int)> handler, QObject* parent)
    : QObject(parent), mHandler(std::move(handler))
{
    if (::pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    mNotifier = new QSocketNotifier(gPipe[0], QSocketNotifier::Read, this);
    connect(mNotifier, &QSocketNotifier::activated, this, &WBTerminationSignals::readSignal);
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : kSignals)
        sigaction(signal, &action, nullptr);
}

WBTerminationSignals::~WBTerminationSignals()
{
    for (int signal : kSignals)
        std::signal(signal, SIG_DFL);
    delete mNotifier;
    for (int& fd : gPipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

void WBTerminationSignals::readSignal()
{
    unsigned char byte = 0;
    // The read end is non-blocking, so the loop ends once the pipe is empty. SIGTERM and then
    // SIGINT, both written before the event loop runs, give two calls, with 15 and 2.
    while (::read(gPipe[0], &byte, 1) == 1)
        mHandler(byte);
}
