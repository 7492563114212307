#pragma once

#include <QByteArray>
#include <QUrl>

class WBFormPostAbandon;
class WBMultipartForm;

// One form post to the web service, waited for in an event loop of the calling thread (the
// interface keeps painting when that is the main thread).
namespace WBFormPost {
// The HTTP status of the answer; 0 when there was none (no address, no connection, no
// progress for timeoutMs, an answer that is not HTTP, the post abandoned through abandon).
int post(const QUrl& url, const QByteArray& userAgent, const WBMultipartForm& form, int timeoutMs,
         WBFormPostAbandon* abandon = nullptr);
} // namespace WBFormPost
