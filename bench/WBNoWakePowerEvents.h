#pragma once

#include "WBWakePowerEvents.h"

// A stand-in wake-helper client for the reminders benchmark: it places no wake events, so the
// reminders fire only while the computer is awake, and no helper tool is asked.
class WBNoWakePowerEvents : public WBWakePowerEvents
{
public:
    void addWakePowerEventAt(const QDateTime&) override {}
    void removeWakePowerEventAt(const QDateTime&) override {}
    void removeAllWakePowerEvents() override {}
};
