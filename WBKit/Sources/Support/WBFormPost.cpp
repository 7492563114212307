#include "WBFormPost.h"

#include "WBLogging.h"
#include "WBMultipartForm.h"
#include "WBSupportService.h"

#include <QEventLoop>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace WBFormPost {

int post(const QUrl& url, const QByteArray& userAgent, const WBMultipartForm& form, int timeoutMs)
{
    if (!url.isValid()) {
        WBLog(QStringLiteral("No address for the web service; nothing was sent"));
        return 0;
    }
    QNetworkAccessManager manager;
    // A local test server is reached directly, whatever proxy the environment names.
    if (WBSupportService::isLoopback(url))
        manager.setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest request(url);
    request.setRawHeader("Content-Type", form.contentType());
    request.setRawHeader("User-Agent", userAgent);
    request.setTransferTimeout(timeoutMs);
    QHttpMultiPart* body = form.createMultiPart();
    QNetworkReply* reply = manager.post(request, body);
    body->setParent(reply);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 200)
        WBLog(QStringLiteral("Post to %1 failed: %2")
                  .arg(url.toString(QUrl::RemoveUserInfo), reply->errorString()));
    delete reply;
    return status;
}

} // namespace WBFormPost
