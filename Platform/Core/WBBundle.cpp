/*
 * Gives the identity strings from the macros of WBBundleConstants.h; only the helper's identifier
 * is derived, by adding a suffix to the main one.
 */
#include "WBBundle.h"

#include "WBBundleConstants.h"

namespace WBBundle {

QString identifier()
{
    return QStringLiteral(WB_BUNDLE_IDENTIFIER);
}
QString helperIdentifier()
{
    return identifier() + QStringLiteral(".helper");
}
QString executable()
{
    return QStringLiteral(WB_BUNDLE_EXECUTABLE);
}
QString name()
{
    return QStringLiteral(WB_BUNDLE_NAME);
}
QString shortVersion()
{
    return QStringLiteral(WB_BUNDLE_SHORT_VERSION);
}
QString version()
{
    return QStringLiteral(WB_BUNDLE_VERSION);
}

} // namespace WBBundle
