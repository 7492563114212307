/*
 * Builds what is needed to wake the computer and hear of its sleep, and owns it together. The tool
 * runner serves the authorizer, and both serve the wake client, which callers reach as a
 * WBWakePowerEvents.
 */
#include "WBWakeServices.h"

#include "WBLogging.h"
#include "WBPkexecAuthorizer.h"
#include "WBSleepMonitor.h"
#include "WBSpawnToolRunner.h"
#include "WBWakeplannerManager.h"

#include <QDBusConnection>

// Members are initialized in their declared order, so the runner must stay declared before the
// authorizer, and both before the client that is given references to them.
WBWakeServices::WBWakeServices(WBUserDefaults& defaults, WBAlertPresenter::Presenter presentAlert,
                               std::function<void()> quitApplication, QObject* parent)
    : QObject(parent), mToolRunner(std::make_unique<WBSpawnToolRunner>()),
      mAuthorizer(std::make_unique<WBPkexecAuthorizer>(*mToolRunner)),
      mWakeplanner(std::make_unique<WBWakeplannerManager>(
          WBWakeplannerManager::defaultPaths(), *mToolRunner, *mAuthorizer, std::move(presentAlert),
          std::move(quitApplication), defaults)),
      mSleepMonitor(new WBSleepMonitor(
          QDBusConnection::systemBus(), [](const QString& message) { WBLog(message); }, this))
{
}

// Defaulted here, where the types held by unique_ptr are complete.
WBWakeServices::~WBWakeServices() = default;

WBWakePowerEvents& WBWakeServices::wakeEvents() const
{
    return *mWakeplanner;
}
