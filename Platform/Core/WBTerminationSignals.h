#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP into a call on the main thread, so that a quit asked by the
// session or the system takes the application's own quit path.
class WBTerminationSignals : public QObject
{
    Q_OBJECT

public:
    // One instance at a time; the handler runs from the event loop, once per signal received.
    explicit WBTerminationSignals(std::function<void(int signal)> handler,
                                  QObject* parent = nullptr);
    ~WBTerminationSignals() override;

private:
    void readSignal();

    std::function<void(int)> mHandler;
    QSocketNotifier* mNotifier = nullptr;
};
