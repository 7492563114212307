/*
 * Passes a URL to xdg-open through the launcher and, if the launch later reports that it did not
 * work, shows an alert. The overload for web pages only builds that alert and calls the other one.
 */
#include "WBWorkspace.h"

#include "WBDesktopLauncher.h"
#include "WBLocalizedString.h"

#include <QCoreApplication>

namespace WBWorkspace {

bool openURL(const QUrl& url, const WBAlert& failure)
{
    if (!url.isValid() || url.isEmpty())
        return false;
    // The alert is captured by value because the callback can run after this function has
    // returned.
    WBDesktopLauncher::launch({{QStringLiteral("xdg-open"), QString::fromLatin1(url.toEncoded())}},
                              QCoreApplication::instance(), [failure](bool worked) {
                                  if (!worked)
                                      WBAlertPresenter::beginSheet(failure);
                              });
    // True means only that the launch was requested.
    return true;
}

bool openURL(const QUrl& url)
{
    WBAlert failure;
    failure.title = WBLocalizedString("Cannot Open the Web Page");
    failure.message = WBLocalizedString("No web browser could show %1. Install a web browser, or "
                                        "choose your desktop's default browser, and try again.")
                          .arg(url.toDisplayString());
    failure.critical = true;
    return openURL(url, failure);
}

} // namespace WBWorkspace
