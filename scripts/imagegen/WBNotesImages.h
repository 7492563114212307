#pragma once

#include <QImage>
#include <QList>
#include <QPair>
#include <QString>

// The notes window's images by name: the folder and note icons, the badge and the spectrum
// analyzer's bar patterns.
QList<QPair<QString, QImage>> WBNotesImages();
