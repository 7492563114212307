#pragma once

#include <QString>
#include <QStringList>

// Finds the program's resource files: installed beside the program, or in the build tree.
namespace WBResources {
// The folders searched, in order.
QStringList searchFolders();
// Absolute path of the resource with the relative name ("effects.plist", "images/x.png"),
// or an empty string when no folder holds it.
QString path(const QString& relativeName);
} // namespace WBResources
