#pragma once

#include <QMetaType>
#include <QString>

// What the capture engine could not do, worded for an alert: the window that asked shows it.
struct WBRecordingFailure
{
    QString title;
    QString message;
    // A take whose file could not be written to its end (a full disk): the file, cut back to
    // what was written whole and closed; empty otherwise, and when nothing of it was kept.
    QString cutTake = {};

    bool isEmpty() const { return title.isEmpty(); }
};

Q_DECLARE_METATYPE(WBRecordingFailure)
