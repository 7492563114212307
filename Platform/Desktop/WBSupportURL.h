#pragma once

#include <QString>

// The support URL scheme: "warblet-support://<local part>@<domain>" names a mailbox, and only the
// maker's own support mailbox may be addressed that way.
namespace WBSupportURL {
// The mailbox the URL addresses when it is of the support scheme and names kWBSupportEmail;
// empty for any other URL, which is to be ignored.
QString recipientForURL(const QString& url);
} // namespace WBSupportURL
