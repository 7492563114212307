#include "WBSupportRequestSender.h"

#include "WBFormPost.h"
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
            int status = 0;
            try {
                status = WBFormPost::post(url, "WBSupportEmail", request.form(), timeoutMs,
                                          abandon.get());
            } catch (const std::exception& error) {
                WBLog(QStringLiteral("Exception during send support email: %1")
                          .arg(QString::fromLocal8Bit(error.what())));
            }
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [receiver = std::move(receiver), completion = std::move(completion), status] {
                    if (receiver && completion)
                        completion(status);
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
