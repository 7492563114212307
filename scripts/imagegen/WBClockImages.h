#pragma once

#include <QImage>
#include <QList>
#include <QPair>
#include <QString>

// The reminder clock's images by name: the day and night faces, their hour markers and the
// caps over the hands' pivot.
QList<QPair<QString, QImage>> WBClockImages();
