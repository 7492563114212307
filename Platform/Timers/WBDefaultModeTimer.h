#pragma once

#include <QDateTime>
#include <QObject>
#include <QTimer>

// A one-shot timer that fires only in the default mode: while a modal dialog or a popup menu
// is open it waits, and fires when that ends. Long intervals are cut into capped steps, so
// the fire date holds however far away it is.
class WBDefaultModeTimer : public QObject
{
    Q_OBJECT

public:
    explicit WBDefaultModeTimer(QObject* parent = nullptr);

    void start(int milliseconds);
    void startAt(const QDateTime& fireDate);
    void stop();
    bool isActive() const { return mActive; }
    QDateTime fireDate() const { return mFireDate; }

    // True while a modal dialog or popup menu keeps default-mode timers from firing.
    static bool isInTrackingMode();

    // Single-shot helper: calls the function once in the default mode after the delay.
    static void singleShot(int milliseconds, QObject* context, std::function<void()> function);

signals:
    void timeout();

private:
    void arm();
    void onTick();

    QTimer mTimer;
    QDateTime mFireDate;
    bool mActive = false;
};
