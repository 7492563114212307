/*
 * Checks a support URL against the one mailbox allowed and answers that mailbox or nothing.
 */
#include "WBSupportURL.h"

#include "WBDesktopConstants.h"

#include <QUrl>

namespace WBSupportURL {

QString recipientForURL(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() ||
        url.scheme().compare(QLatin1String(kWBSupportURLScheme), Qt::CaseInsensitive) != 0)
        return QString();
    const QString user = url.userName(QUrl::FullyDecoded);
    const QString host = url.host(QUrl::FullyDecoded);
    if (user.isEmpty() || host.isEmpty())
        return QString();
    const QString recipient = QStringLiteral("%1@%2").arg(user, host);
    if (recipient.compare(QLatin1String(kWBSupportEmail), Qt::CaseInsensitive) != 0)
        return QString();
    // The constant is returned, not the URL's text, so a URL written in other letter case still
    // yields the mailbox exactly as defined.
    return QLatin1String(kWBSupportEmail);
}

} // namespace WBSupportURL
