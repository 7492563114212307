#pragma once

#include <QString>

// The user's own card: the account's full name and the user's e-mail address, which prefill
// the reply-to fields of the crash report and the support request.
namespace WBMeCard {
// The first field of the account's GECOS entry; empty when there is none.
QString fullName();
// $EMAIL when it is set, else empty.
QString firstEmailAddress();
// "<full name> <<address>>", the address alone when the name is empty, empty without address.
QString formattedAddress();
} // namespace WBMeCard
