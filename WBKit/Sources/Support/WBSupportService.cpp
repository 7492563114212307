/*
 * Builds the service's URL from a configured host and puts failures into words. endpointURL()
 * answers a host it does not accept with an empty URL, which WBFormPost::post() then refuses.
 * isLoopback() goes by the numeric address alone, without a name lookup.
 */
#include "WBSupportService.h"

#include "WBDesktopConstants.h"
#include "WBLocalizedString.h"

#include <arpa/inet.h>

namespace WBSupportService {

QUrl endpointURL(const QString& host, const QString& path)
{
    const QString trimmed = host.trimmed();
    if (trimmed.isEmpty())
        return QUrl();
    // Without a scheme, a bare host name would parse as a path and leave the host empty.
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
    // QUrl gives an address in its plain form: IPv4 dotted, IPv6 without brackets.
    const QByteArray host = url.host().toLatin1();
    in_addr v4{};
    if (inet_pton(AF_INET, host.constData(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, host.constData(), &v6) != 1)
        return false;
    if (IN6_IS_ADDR_LOOPBACK(&v6))
        return true;
    return IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127;
}

QString failureTitle()
{
    return WBLocalizedString("Failed to send message");
}

QString failureMessage(const QString& failure)
{
    return failure + QStringLiteral("\n\n") +
           WBLocalizedString("If the problem persists, send us an email to") + QLatin1Char(' ') +
           QLatin1String(kWBSupportEmail) + QLatin1Char('.');
}

} // namespace WBSupportService
