#pragma once

#include <QString>

// Copies a take to a name the user chose without ever losing the take or the file already at
// that name: the copy goes to a temporary file in the destination's folder, is synced, and is
// then renamed over the destination.
namespace WBTakeCopier {
// False with the reason in error when the copy could not be made; the destination is then
// as it was. Copying a file onto itself does nothing and succeeds.
bool copy(const QString& source, const QString& destination, QString* error);
} // namespace WBTakeCopier
