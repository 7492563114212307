#include "WBSupportRequestSender.h"

#include "WBFormPost.h"
#include "WBLogging.h"

#include <QCoreApplication>
#include <QThread>

#include <exception>

namespace WBSupportRequestSender {

void send(const WBSupportRequest& request, const QUrl& url, int timeoutMs, QObject* context,
          Completion completion)
{
    // Everything the thread uses is its own copy, made here on the main thread.
    QThread* thread =
        QThread::create([request, url, timeoutMs, receiver = QPointer<QObject>(context),
                         completion = std::move(completion)]() mutable {
            int status = 0;
            try {
                status = WBFormPost::post(url, "WBSupportEmail", request.form(), timeoutMs);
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
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, thread,
                     [thread] { thread->wait(); });
    thread->start();
}

} // namespace WBSupportRequestSender
