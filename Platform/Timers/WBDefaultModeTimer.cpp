/*
 * Runs one QTimer in short waits toward a stored UTC fire date. A tick re-arms for the time left,
 * polls while a modal or popup widget is up, or clears the active flag and emits timeout. A tick
 * that arrives after stop finds the flag false and does nothing.
 */
#include "WBDefaultModeTimer.h"

#include <QApplication>

namespace {
// Qt truncates very long intervals; step through them instead.
constexpr qint64 kLongestStep = 60 * 60 * 1000;
// How often a waiting timer looks again whether the modal session is over.
constexpr int kTrackingRetry = 50;
} // namespace

WBDefaultModeTimer::WBDefaultModeTimer(QObject* parent) : QObject(parent)
{
    mTimer.setSingleShot(true);
    mTimer.setTimerType(Qt::PreciseTimer);
    connect(&mTimer, &QTimer::timeout, this, &WBDefaultModeTimer::onTick);
}

void WBDefaultModeTimer::start(int milliseconds)
{
    startAt(QDateTime::currentDateTimeUtc().addMSecs(qMax(0, milliseconds)));
}

void WBDefaultModeTimer::startAt(const QDateTime& fireDate)
{
    mFireDate = fireDate.toUTC();
    mActive = true;
    arm();
}

void WBDefaultModeTimer::stop()
{
    mActive = false;
    mTimer.stop();
}

bool WBDefaultModeTimer::isInTrackingMode()
{
    return QApplication::activeModalWidget() != nullptr ||
           QApplication::activePopupWidget() != nullptr;
}

void WBDefaultModeTimer::arm()
{
    const qint64 left = QDateTime::currentDateTimeUtc().msecsTo(mFireDate);
    // A past date gives a negative difference, raised to 0 so it fires at the next event pass;
    // three hours take steps of at most 3,600,000 ms.
    mTimer.start(int(qBound<qint64>(0, left, kLongestStep)));
}

void WBDefaultModeTimer::onTick()
{
    if (!mActive)
        return;
    if (QDateTime::currentDateTimeUtc() < mFireDate) {
        arm();
        return;
    }
    if (isInTrackingMode()) {
        mTimer.start(kTrackingRetry);
        return;
    }
    // Cleared before the signal, so a slot that calls start again keeps its new state.
    mActive = false;
    emit timeout();
}

void WBDefaultModeTimer::singleShot(int milliseconds, QObject* context,
                                    std::function<void()> function)
{
    auto* timer = new WBDefaultModeTimer(context);
    connect(timer, &WBDefaultModeTimer::timeout, timer, [timer, function = std::move(function)] {
        // Deletion is deferred, so the captured function outlives its own call.
        timer->deleteLater();
        function();
    });
    timer->start(milliseconds);
}
