#pragma once

#include <QMetaType>
#include <QString>

// What the capture engine could not do, worded for an alert: the window that asked shows it.
struct WBRecordingFailure
{
    QString title;
    QString message;

    bool isEmpty() const { return title.isEmpty(); }
};

Q_DECLARE_METATYPE(WBRecordingFailure)
