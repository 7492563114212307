#include "WBNetworkFormPost.h"

#include <QEventLoop>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace {

// Only the answer's status counts: its body is read up to this size and thrown away.
constexpr qint64 kMaximumAnswerBytes = 64 * 1024;
// Once the answer's head is in, the rest of it has at most this long.
constexpr int kAnswerBodyMs = 5000;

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

int defaultPort(const QUrl& url)
{
    return url.port(url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443
                                                                                           : 80);
}

bool isSameOrigin(const QUrl& url, const QUrl& other)
{
    return url.scheme().compare(other.scheme(), Qt::CaseInsensitive) == 0 &&
           url.host().compare(other.host(), Qt::CaseInsensitive) == 0 &&
           defaultPort(url) == defaultPort(other);
}

// Why a post that ended by itself was not delivered: the status and its phrase, else the error.
QString failureOf(const QNetworkReply& reply, int status)
{
    if (status == 0)
        return reply.errorString();
    return QStringLiteral("%1 %2").arg(status).arg(
        reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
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
    http.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                      QNetworkRequest::UserVerifiedRedirectPolicy);
    QHttpMultiPart* body = multiPartOf(request);
    QNetworkReply* reply = manager.post(http, body);
    body->setParent(reply);
    // Set again once the request is on its way: the network thread heeds the size only from then.
    reply->setReadBufferSize(kMaximumAnswerBytes);
    QObject::connect(reply, &QNetworkReply::requestSent, reply,
                     [reply] { reply->setReadBufferSize(kMaximumAnswerBytes); });

    // Why the post was given up; empty while it runs or when it ended by itself.
    QString givenUp;
    const auto giveUp = [reply, &givenUp](const QString& why) {
        if (!givenUp.isEmpty() || reply->isFinished())
            return;
        givenUp = why;
        reply->abort();
    };
    // The post's time, then, once the answer's head is in, the time left for the rest of it.
    QTimer deadline;
    deadline.setSingleShot(true);
    QString late = QStringLiteral("no whole answer within %1 s").arg(request.timeoutMs / 1000.0);
    QObject::connect(&deadline, &QTimer::timeout, reply, [&giveUp, &late] { giveUp(late); });
    deadline.start(request.timeoutMs);
    QObject::connect(reply, &QNetworkReply::redirected, reply, [&](const QUrl& target) {
        if (isSameOrigin(request.url, target))
            emit reply->redirectAllowed();
        else
            giveUp(QStringLiteral("the web service sent the post on to %1, which is not followed")
                       .arg(target.toString(QUrl::RemoveUserInfo)));
    });
    const QString tooLong =
        QStringLiteral("the answer is longer than %1 KB").arg(kMaximumAnswerBytes / 1024);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [&] {
        if (reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() >
            kMaximumAnswerBytes) {
            giveUp(tooLong);
            return;
        }
        // A redirect followed posts again, with the time that is left.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status / 100 != 3 && deadline.remainingTime() > kAnswerBodyMs) {
            late = QStringLiteral("the answer did not end within %1 s of its start")
                       .arg(kAnswerBodyMs / 1000);
            deadline.start(kAnswerBodyMs);
        }
    });
    qint64 answerBytes = 0;
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
        answerBytes += reply->skip(reply->bytesAvailable());
        if (answerBytes > kMaximumAnswerBytes)
            giveUp(tooLong);
    });

    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Abandoned from another thread, or from a call that this loop serves: the reply is aborted
    // on this thread, from the loop.
    if (request.abandon)
        request.abandon->setOnAbandon([reply] {
            QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
        });
    if (!reply->isFinished())
        loop.exec();
    // From here on nothing reaches the reply, which goes; a call queued for it goes with it.
    if (request.abandon)
        request.abandon->setOnAbandon({});
    int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (!givenUp.isEmpty() || reply->error() == QNetworkReply::OperationCanceledError)
        status = 0;
    if (status != 200 && error)
        *error = givenUp.isEmpty() ? failureOf(*reply, status) : givenUp;
    delete reply;
    return status;
}
