#pragma once

#include "WBUpdater.h"

// The updater of a program that no update server serves: it checks nothing, and so never
// relaunches the program.
class WBNoUpdater : public WBUpdater
{
    Q_OBJECT

public:
    using WBUpdater::WBUpdater;

    void checkForUpdatesInBackground() override;
};
