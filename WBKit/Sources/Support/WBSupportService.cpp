#include "WBSupportService.h"

#include "WBDesktopConstants.h"
#include "WBLocalizedString.h"

#include <QHostAddress>

namespace WBSupportService {

QUrl endpointURL(const QString& host, const QString& path)
{
    const QString trimmed = host.trimmed();
    if (trimmed.isEmpty())
        return QUrl();
    QUrl url(trimmed.contains(QStringLiteral("://")) ? trimmed
                                                     : QStringLiteral("https://") + trimmed,
             QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() ||
        (!url.path().isEmpty() && url.path() != QLatin1String("/")) || url.hasQuery() ||
        url.hasFragment())
        return QUrl();
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("https") && !(scheme == QLatin1String("http") && isLoopback(url)))
        return QUrl();
    url.setPath(path);
    return url;
}

bool isLoopback(const QUrl& url)
{
    const QHostAddress address(url.host());
    return !address.isNull() && address.isLoopback();
}

QString failureTitle()
{
    return WBLocalizedString("Failed to send message");
}

QString failureMessage()
{
    return WBLocalizedString(
               "An error occured while sending email. Check your internet connection and try "
               "again.") +
           QStringLiteral("\n\n") +
           WBLocalizedString("If the problem persists, send us an email to") + QLatin1Char(' ') +
           QLatin1String(kWBSupportEmail) + QLatin1Char('.');
}

} // namespace WBSupportService
