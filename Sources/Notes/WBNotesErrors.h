#pragma once

#include <QString>

// The two rename alerts of the notes library (critical, application-modal).
void WBError_FileAlreadyExists(const QString& name);
void WBError_CouldNotRenameFileToName(const QString& name);
