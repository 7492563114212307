#pragma once

#include <QByteArray>

// One part of a "multipart/form-data" post: its "Content-Disposition", its "Content-Type" (none
// when empty) and its body.
struct WBFormPart
{
    QByteArray disposition;
    QByteArray type;
    QByteArray body;
};
