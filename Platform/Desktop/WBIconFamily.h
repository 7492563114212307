#pragma once

#include <QIcon>
#include <QString>

// An icon made of one of the program's images drawn at several sizes: the image "<name>" and
// its sized twins "<name>_<size>" (images/<name>_16.png ...), each used at its own size.
namespace WBIconFamily {
// A null icon when none of the images exists.
QIcon icon(const QString& name);
} // namespace WBIconFamily
