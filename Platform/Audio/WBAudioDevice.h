#pragma once

#include <QString>

// One audio device as the device list shows it. The UID is the server's name for it.
struct WBAudioDevice
{
    QString uid;
    QString name;
    bool canRecord = true;
    bool canPreview = false;
    bool isAlive = true;
    qint64 hogPid = -1; // process that holds the device exclusively, -1 when none
};
