#include "WBHelpBook.h"

#include "WBAlertPresenter.h"
#include "WBLocalizedString.h"
#include "WBResources.h"
#include "WBWorkspace.h"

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

void show(const QString& anchor)
{
    const QUrl url = urlForAnchor(anchor);
    WBAlert failure;
    failure.title = WBLocalizedString("Cannot Show the Help");
    failure.critical = true;
    if (url.isEmpty()) {
        failure.message = WBLocalizedString("The help pages are missing from this installation "
                                            "of Warblet.");
        WBAlertPresenter::beginSheet(failure);
        return;
    }
    failure.message = WBLocalizedString("No web browser could show the help page %1. Install a "
                                        "web browser, or choose your desktop's default browser, "
                                        "and try again.")
                          .arg(url.toLocalFile());
    WBWorkspace::openURL(url, failure);
}

} // namespace WBHelpBook
