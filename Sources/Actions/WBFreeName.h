#pragma once

#include <QString>

#include <functional>

// Copies a file into a folder under the first free name of a base name: "Recording.mov",
// then "Recording 2.mov", "Recording 3.mov" and so on, gaps filled. The copy is created
// exclusively, so nothing is ever overwritten, also when another process takes a name meanwhile.
namespace WBFreeName {
// The name for an index: "base.ext" for 1, "base N.ext" for any other (no dot without ext).
QString fileName(const QString& base, int index, const QString& extension);

struct CopyResult
{
    bool copied = false;
    QString path;      // the copy, or the name a failed copy was to have
    int errorCode = 0; // errno of the failure
    QString errorMessage;
};

// A name is skipped when a file of that name exists in the folder or isTaken says so.
CopyResult copyToFirstFreeName(const QString& source, const QString& folder, const QString& base,
                               const QString& extension,
                               const std::function<bool(const QString& path)>& isTaken = {});
} // namespace WBFreeName
