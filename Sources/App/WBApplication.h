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

    // Crash check, log redirection, log level, start-up line, random seed, the end of the
    // launch (before any event is handled), then the event loop.
    int run(const std::function<void()>& didFinishLaunching = {});

    bool notify(QObject* receiver, QEvent* event) override;
};
