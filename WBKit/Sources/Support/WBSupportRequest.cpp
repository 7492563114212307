/*
 * Turns a support request into form parts: the fixed fields first, then the attachments in their
 * order. Files are opened and read whole only in form(), so what is sent is their content at that
 * moment, not when the request was filled in.
 */
#include "WBSupportRequest.h"

#include "WBLogging.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QString kRule = QString(114, QLatin1Char('-'));

} // namespace

WBMultipartForm WBSupportRequest::form() const
{
    WBMultipartForm form;
    form.addField(QStringLiteral("product"), product.toUtf8());
    form.addField(QStringLiteral("replyTo"), replyTo.toUtf8());
    form.addField(QStringLiteral("recipient"), recipient.toUtf8());
    // The multi-argument arg() replaces in one pass, so a "%2" typed into the reply-to address is
    // not taken for a place marker.
    const QString productInfo =
        QStringLiteral("\r\n\r\n") + kRule + QStringLiteral("\r\n") +
        QStringLiteral("Product Info:\r\n\r\nEmail: %1\r\nApplication: %2\r\nVersion: %3")
            .arg(replyTo, product, QStringLiteral("%1 (%2)").arg(shortVersion, version));
    form.addField(QStringLiteral("message"), (message + productInfo).toUtf8());
    for (const WBSupportAttachment& attachment : attachments) {
        if (!attachment.content)
            continue;
        if (attachment.type == WBSupportAttachment::Type::Text) {
            form.addField(attachment.key, attachment.content->toUtf8());
            continue;
        }
        QFile file(*attachment.content);
        if (!file.open(QIODevice::ReadOnly)) {
            WBLog(QStringLiteral("Attachment %1 left out: %2")
                      .arg(*attachment.content, file.errorString()));
            continue;
        }
        // Only the last part of the path is sent: "/tmp/a/main.log" goes out as "main.log".
        form.addFile(attachment.key, QFileInfo(*attachment.content).fileName(), file.readAll());
    }
    return form;
}

QString WBSupportRequest::systemInfo(const QString& hostName, const QString& osVersion)
{
    // The empty strings at both ends become a leading and a trailing line break once joined.
    return QStringList{QString(),
                       kRule,
                       QStringLiteral("System Info:"),
                       QString(),
                       QStringLiteral("Host Name: %1").arg(hostName),
                       QStringLiteral("OS Version: %1").arg(osVersion),
                       QString()}
        .join(QStringLiteral("\r\n"));
}
