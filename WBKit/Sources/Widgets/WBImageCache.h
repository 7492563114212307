#pragma once

#include <QImage>
#include <QString>

// The application's named images: PNG files of the resources, loaded once by name and kept.
namespace WBImageCache {
// The image named name ("images/<name>.png" of the resources), or a null image when there is none.
QImage image(const QString& name);
// Registers an image under a name, in place of any file of that name; a null image removes it.
void setImage(const QString& name, const QImage& image);
// One of the resources' PNG files read as it is (not kept), or a null image. The image plugins
// are not asked, so none of them is loaded for it.
QImage readPNG(const QString& path);
// Forgets every image, so that the next lookups read the files again.
void clear();
} // namespace WBImageCache
