#pragma once

#include "WBWakePowerEvents.h"

// A wake-helper client that places no wake events: reminders fire only while the computer is
// awake.
class WBNoWakePowerEvents : public WBWakePowerEvents
{
public:
    void addWakePowerEventAt(const QDateTime&) override {}
    void removeWakePowerEventAt(const QDateTime&) override {}
    void removeAllWakePowerEvents() override {}
};
