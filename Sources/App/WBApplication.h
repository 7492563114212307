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

    // What the launch does around the event loop's start.
    struct Launch
    {
        // Looks for a crash of the last run, whose log has not been emptied yet.
        std::function<void()> checkForCrash;
        // The end of the launch, before any event is handled.
        std::function<void()> didFinishLaunching;
        // Asked after a step of the launch whose alerts run event loops of their own, and told
        // whether it was the last: true ends the run there, before the event loop.
        std::function<bool(bool lastStep)> shouldEndLaunch;
    };

    // Crash check, log redirection, log level, start-up line, random seed, the end of the
    // launch, then the event loop. Answers 0 for a run that ended before its event loop.
    int run(const Launch& launch = {});

    bool notify(QObject* receiver, QEvent* event) override;
};
