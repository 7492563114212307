#pragma once

#include "WBAlertPresenter.h"

#include <QObject>

#include <functional>
#include <memory>

class WBAdminAuthorizer;
class WBSleepMonitor;
class WBToolRunner;
class WBUserDefaults;
class WBWakePowerEvents;
class WBWakeplannerManager;

// What the reminders use to wake the computer and to hear of its sleep: the wake helper's
// client with the runs of its tool and the administrator's authorization, and the sleep
// notices of the system bus. Main thread only.
class WBWakeServices : public QObject
{
    Q_OBJECT

public:
    // The client's alerts go to presentAlert; a tampered tool quits through quitApplication.
    WBWakeServices(WBUserDefaults& defaults, WBAlertPresenter::Presenter presentAlert,
                   std::function<void()> quitApplication, QObject* parent = nullptr);
    ~WBWakeServices() override;

    WBWakePowerEvents& wakeEvents() const;
    WBSleepMonitor* sleepMonitor() const { return mSleepMonitor; }

private:
    std::unique_ptr<WBToolRunner> mToolRunner;
    std::unique_ptr<WBAdminAuthorizer> mAuthorizer;
    std::unique_ptr<WBWakeplannerManager> mWakeplanner;
    WBSleepMonitor* mSleepMonitor;
};
