#pragma once

#include <QString>
#include <QUrl>

// The help book: HTML pages shipped in the resources' "help" folder, its first page index.html,
// its sections marked by named anchors.
namespace WBHelpBook {

// The folder of the book's pages, empty when the book is not installed.
QString folder();
// The page that holds the anchor (an element whose id or name is the anchor) as a file URL
// with the anchor as its fragment; the first page for an empty anchor or one that no page
// holds; an empty URL without a book.
QUrl urlForAnchor(const QString& anchor);
// What the browser is handed for the URL: the desktop's opener keeps no fragment of a file URL,
// so a URL with one becomes a small page in the cache that sends the browser on to it; the URL
// itself when it has none or that page cannot be written.
QUrl openerURL(const QUrl& url);
// Opens the book at the anchor in the browser; when the book is missing or no browser can
// show it, an alert says so.
void show(const QString& anchor);

} // namespace WBHelpBook
