/*
 * Serves images by name from one table shared by the whole process, reading each file on first
 * request. Loaded and registered images are converted to the same premultiplied format, which Qt's
 * painter handles quickly.
 */
#include "WBImageCache.h"

#include "WBResources.h"

#include <QHash>
#include <QImageReader>

namespace {

// Missing names are kept too, as null images, so that each file is looked for once.
QHash<QString, QImage>& cache()
{
    static QHash<QString, QImage> images;
    return images;
}

} // namespace

namespace WBImageCache {

QImage image(const QString& name)
{
    // Names with a slash are refused, and not remembered, so a name can't point into another
    // folder.
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return QImage();
    auto it = cache().find(name);
    if (it == cache().end()) {
        QImage loaded;
        const QString path = WBResources::path(QStringLiteral("images/%1.png").arg(name));
        if (!path.isEmpty())
            loaded = readPNG(path).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        it = cache().insert(name, loaded);
    }
    return *it;
}

QImage readPNG(const QString& path)
{
    if (path.isEmpty())
        return QImage();
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

void setImage(const QString& name, const QImage& image)
{
    // Removal also drops a remembered miss, so the next lookup tries the file again.
    if (image.isNull())
        cache().remove(name);
    else
        cache().insert(name, image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

void clear()
{
    cache().clear();
}

} // namespace WBImageCache
