#pragma once

#include <QIcon>
#include <QImage>
#include <QList>
#include <QString>

#include <limits>

// An icon made of one of the program's images drawn at several sizes: the image "<name>" and
// its sized twins "<name>_<size>" (images/<name>_16.png ...), each used at its own size.
namespace WBIconFamily {
// The family's images no wider than largest, read on any thread; empty when none exists.
QList<QImage> images(const QString& name, int largest = std::numeric_limits<int>::max());
// The icon of images read before; a null icon for none.
QIcon icon(const QList<QImage>& images);
// A null icon when none of the images exists.
QIcon icon(const QString& name);
} // namespace WBIconFamily
