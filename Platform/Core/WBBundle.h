#pragma once

#include <QString>

// The application's identity: identifier, executable name and versions.
namespace WBBundle {
QString identifier();
QString helperIdentifier();
QString executable();
QString name();
QString shortVersion();
QString version();
} // namespace WBBundle
