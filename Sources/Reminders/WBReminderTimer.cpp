/*
 * Adapts WBDefaultModeTimer to the WBReminderTimer interface, so callers of the factory see only
 * the abstract type.
 */
#include "WBReminderTimer.h"

#include "WBDefaultModeTimer.h"

namespace {

class WBDefaultModeReminderTimer : public WBReminderTimer
{
public:
    void startAt(const QDateTime& date, std::function<void()> fire) override
    {
        // Connections add up, so the previous callback is dropped first; arming twice would
        // otherwise run both.
        QObject::disconnect(&mTimer, nullptr, nullptr, nullptr);
        QObject::connect(&mTimer, &WBDefaultModeTimer::timeout, &mTimer, std::move(fire));
        mTimer.startAt(date);
    }
    void stop() override { mTimer.stop(); }

private:
    WBDefaultModeTimer mTimer;
};

} // namespace

std::unique_ptr<WBReminderTimer> WBReminderTimer::defaultModeTimer()
{
    return std::make_unique<WBDefaultModeReminderTimer>();
}
