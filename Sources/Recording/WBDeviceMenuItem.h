#pragma once

#include <QString>

// One entry of a device pop-up: its title, the device UID it stands for, its tag (the
// device's position in the device list), and whether it is enabled and selected.
struct WBDeviceMenuItem
{
    QString title;
    QString uid;
    int tag = 0;
    bool enabled = true;
    bool selected = false;
    bool separator = false;
};
