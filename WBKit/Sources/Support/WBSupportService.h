#pragma once

#include <QString>
#include <QUrl>

// The maker's web service that takes crash reports and support requests as form posts.
namespace WBSupportService {
// The user default naming the service's host ("host" or "host:port").
inline constexpr const char* kHostKey = "supportServiceHost";
inline constexpr const char* kCrashReportPath = "/email/crash_report";
inline constexpr const char* kSupportRequestPath = "/email/support_request";
// The longest a post may take, its answer included.
inline constexpr int kTimeoutMs = 30000;

// https://<host><path>. The host may carry its scheme: "https://" always, "http://" only for a
// loopback address (a local test server); any other value gives an empty URL.
QUrl endpointURL(const QString& host, const QString& path);
bool isLoopback(const QUrl& url);

// The text shown when a post failed: what happened (WBFormPostResult::failure), then the
// support mailbox.
QString failureTitle();
QString failureMessage(const QString& failure);
} // namespace WBSupportService
