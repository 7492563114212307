#include "WBSupportRequestSender.h"

#include "WBFormPost.h"
#include "WBLocalizedString.h"
#include "WBLogging.h"
#include "WBNetworkFormPost.h"

#include <QCoreApplication>
#include <QThread>

#include <exception>
#include <memory>

namespace WBSupportRequestSender {

void send(const WBSupportRequest& request, const QUrl& url, int timeoutMs, QObject* context,
          Completion completion)
{
    // Everything the thread uses is its own copy, made here on the main thread; the abandon is
    // shared with the quit.
    const auto abandon = std::make_shared<WBFormPostAbandon>();
    QThread* thread =
        QThread::create([request, url, timeoutMs, abandon, receiver = QPointer<QObject>(context),
                         completion = std::move(completion)]() mutable {
            WBFormPostResult result;
            try {
                result = WBFormPost::post(url, "WBSupportEmail", request.form(), timeoutMs,
                                          abandon.get());
            } catch (const std::exception& error) {
                const QString what = QString::fromLocal8Bit(error.what());
                WBLog(QStringLiteral("Exception during send support email: %1").arg(what));
                result.failure =
                    WBLocalizedString("An error occurred while sending email: %1.").arg(what);
            }
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [receiver = std::move(receiver), completion = std::move(completion),
                 result = std::move(result)] {
                    if (receiver && completion)
                        completion(result);
                },
                Qt::QueuedConnection);
        });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    // The quit does not wait for an answer: the post is given up, and the thread ends at once.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, thread,
                     [thread, abandon] {
                         abandon->abandon();
                         thread->wait();
                     });
    thread->start();
}

} // namespace WBSupportRequestSender
