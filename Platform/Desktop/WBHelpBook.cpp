#include "WBHelpBook.h"

#include "WBResources.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace WBHelpBook {

namespace {
const QString kFirstPage = QStringLiteral("index.html");
} // namespace

QString folder()
{
    const QString first = WBResources::path(QStringLiteral("help/") + kFirstPage);
    return first.isEmpty() ? QString() : QFileInfo(first).absolutePath();
}

QUrl urlForAnchor(const QString& anchor)
{
    const QString pages = folder();
    if (pages.isEmpty())
        return QUrl();
    const QDir dir(pages);
    if (!anchor.isEmpty()) {
        const QRegularExpression marker(
            QStringLiteral("\\b(id|name)\\s*=\\s*\"%1\"").arg(QRegularExpression::escape(anchor)));
        // The first page first, then the others by name.
        QStringList names = dir.entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
        names.removeAll(kFirstPage);
        names.prepend(kFirstPage);
        for (const QString& name : names) {
            QFile page(dir.filePath(name));
            if (!page.open(QIODevice::ReadOnly))
                continue;
            if (QString::fromUtf8(page.readAll()).contains(marker)) {
                QUrl url = QUrl::fromLocalFile(dir.filePath(name));
                url.setFragment(anchor);
                return url;
            }
        }
    }
    return QUrl::fromLocalFile(dir.filePath(kFirstPage));
}

} // namespace WBHelpBook
