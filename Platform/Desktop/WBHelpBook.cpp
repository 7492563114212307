/*
 * Finds the help page that holds an anchor and hands it to the browser. The installed first page
 * fixes the folder, the pages there are searched for an element marked with the anchor, and the
 * resulting file URL carries the anchor as its fragment. Since that fragment would be lost on the
 * way to the browser, a URL with one is swapped for a small redirecting page written to the cache.
 * Each step has a fallback: the first page for an unknown anchor, the plain URL when the cache
 * cannot be written, an alert when there is no book.
 */
#include "WBHelpBook.h"

#include "WBAlertPresenter.h"
#include "WBLocalizedString.h"
#include "WBPaths.h"
#include "WBResources.h"
#include "WBWorkspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace WBHelpBook {

namespace {
const QString kFirstPage = QStringLiteral("index.html");
} // namespace

QString folder()
{
    // The book counts as installed only when its first page is found; the folder is wherever that
    // page lies.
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
        // The anchor is escaped, so "a.b" matches only those characters and not "axb". Only
        // double-quoted attribute values are found.
        const QRegularExpression marker(
            QStringLiteral("\\b(id|name)\\s*=\\s*\"%1\"").arg(QRegularExpression::escape(anchor)));
        // The first page first, then the others by name.
        QStringList names = dir.entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
        // Taken out of its place in the name order and put in front, so that the first page is
        // searched first and only once.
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

QUrl openerURL(const QUrl& url)
{
    if (!url.hasFragment())
        return url;
    const QString folder = WBPaths::cacheHome() + QStringLiteral("/Warblet/help");
    if (!QDir().mkpath(folder))
        return url;
    // One page per anchor, so that two quick openings do not meet in one file.
    QSaveFile page(folder + '/' + QString::fromLatin1(QUrl::toPercentEncoding(url.fragment())) +
                   QStringLiteral(".html"));
    // QSaveFile writes to a temporary file that commit() renames into place, so a browser still
    // reading an earlier page of this name does not meet a half-written one.
    if (!page.open(QIODevice::WriteOnly))
        return url;
    // Encoded first, then escaped, so that no character of the URL can end the href attribute.
    // Both texts go into one arg() call below: chained calls would take a "%20" in the URL for a
    // place marker.
    const QString target = QString::fromLatin1(url.toEncoded()).toHtmlEscaped();
    page.write(QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n"
                              "<meta http-equiv=\"refresh\" content=\"0; url=%1\">\n"
                              "<title>%2</title></head>\n"
                              "<body><p><a href=\"%1\">%2</a></p></body></html>\n")
                   .arg(target, WBLocalizedString("Warblet Help").toHtmlEscaped())
                   .toUtf8());
    return page.commit() ? QUrl::fromLocalFile(page.fileName()) : url;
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
    // Names the real help page, not the redirecting one in the cache, which would mean nothing to
    // the user.
    failure.message = WBLocalizedString("No web browser could show the help page %1. Install a "
                                        "web browser, or choose your desktop's default browser, "
                                        "and try again.")
                          .arg(url.toLocalFile());
    WBWorkspace::openURL(openerURL(url), failure);
}

} // namespace WBHelpBook
