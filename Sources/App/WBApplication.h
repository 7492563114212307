#pragma once

#include <QApplication>

#include <functional>

// The application object: prepares logging before the event loop and keeps a programming
// error raised in an event handler from ending the run.
class WBApplication : public QApplication
{
    Q_OBJECT

public:
    WBApplication(int& argc, char** argv);

    // Asked after a step of the launch whose alerts run event loops of their own, and told
    // whether it was the last: true ends the run there, before the event loop.
    using ShouldEndLaunch = std::function<bool(bool lastStep)>;

    // Crash check, log redirection, log level, start-up line, random seed, the end of the
    // launch (before any event is handled), then the event loop. Answers 0 for a run that
    // ended before its event loop.
    int run(const std::function<void()>& didFinishLaunching = {},
            const ShouldEndLaunch& shouldEndLaunch = {});

    bool notify(QObject* receiver, QEvent* event) override;
};
