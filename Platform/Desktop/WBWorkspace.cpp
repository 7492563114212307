#include "WBWorkspace.h"

#include <QDesktopServices>

namespace WBWorkspace {

bool openURL(const QUrl& url)
{
    return url.isValid() && QDesktopServices::openUrl(url);
}

} // namespace WBWorkspace
