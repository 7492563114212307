#pragma once

#include "WBAlertPresenter.h"

#include <QUrl>

// Opens URLs with the user's preferred application (web pages in the browser, folders in the
// file manager) through the desktop's opener, xdg-open, without waiting for it.
namespace WBWorkspace {

// Opens the URL; when nothing can (no xdg-open, no program for the URL, or that program
// failed) the alert is shown, as a sheet on its window while that is open. False, with
// nothing started, for a URL that is not valid.
bool openURL(const QUrl& url, const WBAlert& failure);
// Opens a web page; when no browser can show it, an alert names the page.
bool openURL(const QUrl& url);

} // namespace WBWorkspace
