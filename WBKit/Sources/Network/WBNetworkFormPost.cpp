#include "WBNetworkFormPost.h"

#include <QEventLoop>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

QHttpMultiPart* multiPartOf(const WBNetworkFormPostRequest& request)
{
    auto* multiPart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    multiPart->setBoundary(request.boundary);
    for (const WBFormPart& part : request.parts) {
        QHttpPart httpPart;
        httpPart.setRawHeader("Content-Disposition", part.disposition);
        if (!part.type.isEmpty())
            httpPart.setRawHeader("Content-Type", part.type);
        httpPart.setBody(part.body);
        multiPart->append(httpPart);
    }
    return multiPart;
}

} // namespace

extern "C" int wbNetworkFormPost(const WBNetworkFormPostRequest& request, QString* error)
{
    QNetworkAccessManager manager;
    if (request.direct)
        manager.setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest http(request.url);
    http.setRawHeader("Content-Type", request.contentType);
    http.setRawHeader("User-Agent", request.userAgent);
    http.setTransferTimeout(request.timeoutMs);
    QHttpMultiPart* body = multiPartOf(request);
    QNetworkReply* reply = manager.post(http, body);
    body->setParent(reply);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 200 && error)
        *error = reply->errorString();
    delete reply;
    return status;
}
