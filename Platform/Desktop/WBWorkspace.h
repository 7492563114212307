#pragma once

#include <QUrl>

// Opens URLs with the user's preferred application (web pages in the browser).
namespace WBWorkspace {
bool openURL(const QUrl& url);
} // namespace WBWorkspace
