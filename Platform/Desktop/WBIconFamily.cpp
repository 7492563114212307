#include "WBIconFamily.h"

#include "WBResources.h"

#include <QImageReader>
#include <QPixmap>

namespace {

// The sizes the image generator draws: the icon theme's and the panels' usual ones.
constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// Read as PNG without asking the image plugins, which are still loading at start-up.
void addImage(QList<QImage>& images, const QString& relativeName)
{
    const QString path = WBResources::path(relativeName);
    if (path.isEmpty())
        return;
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (!image.isNull())
        images.append(image);
}

} // namespace

namespace WBIconFamily {

QList<QImage> images(const QString& name, int largest)
{
    QList<QImage> images;
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return images;
    addImage(images, QStringLiteral("images/%1.png").arg(name));
    for (int size : kSizes)
        if (size <= largest)
            addImage(images, QStringLiteral("images/%1_%2.png").arg(name, QString::number(size)));
    images.removeIf([largest](const QImage& image) { return image.width() > largest; });
    return images;
}

QIcon icon(const QList<QImage>& images)
{
    QIcon icon;
    for (const QImage& image : images)
        icon.addPixmap(QPixmap::fromImage(image));
    return icon;
}

QIcon icon(const QString& name)
{
    return icon(images(name));
}

} // namespace WBIconFamily
