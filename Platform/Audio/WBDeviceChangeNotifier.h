#pragma once

#include "WBAudioBackend.h"

#include <QObject>

class QSocketNotifier;

// Brings the backend's device changes to the thread that made the notifier, as a signal. The
// backend's thread only writes to an event descriptor, which a socket notifier reads: nothing
// of Qt runs on the audio thread.
class WBDeviceChangeNotifier : public QObject
{
    Q_OBJECT

public:
    // Owner's thread. The backend must outlive the notifier.
    explicit WBDeviceChangeNotifier(WBAudioBackend& backend, QObject* parent = nullptr);
    // Owner's thread: once it returns, the backend does not call in any more.
    ~WBDeviceChangeNotifier() override;

signals:
    // Owner's thread: devices appeared or went, or the server was reached again. Changes that
    // come close together are told once.
    void devicesChanged();

private:
    void p_read();

    WBAudioBackend& mBackend;
    int mKey = 0;
    int mEvent = -1;
    QSocketNotifier* mNotifier = nullptr;
};
