#pragma once

#include <QObject>

// What the application asks of an update framework: a check in the background at the end of
// the launch (when "checkUpdateAtStartup" asks for it), and the notice that an update is about
// to quit the program and start it again.
class WBUpdater : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual void checkForUpdatesInBackground() = 0;

signals:
    // The program quits and starts again for an update: that quit asks no question.
    void willRelaunch();
};
