#pragma once

#include <QString>

// Checks a reply-to address as the support service expects it.
namespace WBEmailAddress {
// "Name <address>" or a bare address; the address must be ASCII and match
// ^([[:alnum:]][-a-zA-Z0-9_%\.]*)?[[:alnum:]]@[[:alnum:]][-a-zA-Z0-9%\.]*\.[[:alpha:]]{2,}$
// as a POSIX extended regular expression.
bool isValid(const QString& text);
} // namespace WBEmailAddress
