// Draws the status item's icon at the panels' sizes and the program's icon at the theme's large
// sizes, each on a dark and on a light background, into one PNG, to check them by eye.
// Usage: wbiconsheet <images folder> <out.png>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>

namespace {

const QColor kDark(0x2b, 0x2d, 0x31);
const QColor kLight(0xee, 0xee, 0xec);

// One row of icons on each background: the icons at their size, then the small ones magnified
// four times so that their pixels can be judged.
QImage row(const QString& folder, const QStringList& names, bool magnify, int minimumWidth)
{
    QList<QImage> icons;
    int width = 16;
    int height = 0;
    for (const QString& name : names) {
        QImage icon(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
        if (icon.isNull())
            std::fprintf(stderr, "wbiconsheet: no image %s\n", qPrintable(name));
        icons << icon;
        width += icon.width() * (magnify ? 5 : 1) + (magnify ? 48 : 24);
        height = qMax(height, icon.height() * (magnify ? 4 : 1));
    }
    width = qMax(width, minimumWidth);
    QImage image(width, 2 * (height + 24), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    for (int band = 0; band < 2; ++band) {
        const int top = band * (height + 24);
        painter.fillRect(0, top, width, height + 24, band == 0 ? kDark : kLight);
        int x = 16;
        for (const QImage& icon : icons) {
            painter.drawImage(x, top + 12 + (height - icon.height()) / 2, icon);
            x += icon.width() + 12;
            if (magnify) {
                const QImage big = icon.scaled(icon.size() * 4);
                painter.drawImage(x, top + 12 + (height - big.height()) / 2, big);
                x += big.width() + 36;
            } else {
                x += 12;
            }
        }
    }
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: wbiconsheet <images folder> <out.png>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QStringList trayNames = {QStringLiteral("menuIcon_16"), QStringLiteral("menuIcon"),
                                   QStringLiteral("menuIcon_24"), QStringLiteral("menuIcon_32"),
                                   QStringLiteral("menuIcon_48")};
    const QStringList programNames = {QStringLiteral("appIcon_16"),  QStringLiteral("appIcon_24"),
                                      QStringLiteral("appIcon_32"),  QStringLiteral("appIcon_48"),
                                      QStringLiteral("appIcon_128"), QStringLiteral("appIcon_256")};
    // Both rows as wide as the wider one.
    QImage tray = row(folder, trayNames, true, 0);
    const QImage program = row(folder, programNames, false, tray.width());
    tray = row(folder, trayNames, true, program.width());
    QImage sheet(program.width(), tray.height() + program.height(),
                 QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&sheet);
    painter.drawImage(0, 0, tray);
    painter.drawImage(0, tray.height(), program);
    painter.end();
    return sheet.save(QString::fromLocal8Bit(argv[2]), "PNG") ? 0 : 1;
}
