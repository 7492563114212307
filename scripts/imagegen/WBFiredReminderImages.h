#pragma once

#include <QImage>
#include <QList>
#include <QPair>
#include <QString>

// The fired-reminders window's images by name: its background pattern, the play, stop and
// dismiss buttons (normal and pressed), the Snooze button's slices and its white arrow.
QList<QPair<QString, QImage>> WBFiredReminderImages();
