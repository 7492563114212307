#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

class WBFormPostAbandon;
class WBMultipartForm;

// What came of a form post: the HTTP status of the answer (200: delivered), and when it was not
// delivered, what happened, in words for the user.
struct WBFormPostResult
{
    int status = 0;
    QString failure;

    bool isDelivered() const { return status == 200; }
};

// One form post to the web service, waited for in an event loop of the calling thread (the
// interface keeps painting when that is the main thread).
namespace WBFormPost {
// The status is 0 when there was no answer (no address, no network module, no connection, no
// whole answer within timeoutMs, an answer too long or sent on elsewhere, one that is not HTTP,
// the post abandoned through abandon).
WBFormPostResult post(const QUrl& url, const QByteArray& userAgent, const WBMultipartForm& form,
                      int timeoutMs, WBFormPostAbandon* abandon = nullptr);
} // namespace WBFormPost
