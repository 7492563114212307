/*
 * Sends one form through the network module and turns what comes back into a status and a sentence
 * for the user. An invalid address ends the post before the module is loaded, and a module that
 * does not load ends it before a request is built. After that the answer's status decides the
 * wording, and each failure is also logged.
 */
#include "WBFormPost.h"

#include "WBBundle.h"
#include "WBLoadedLibraries.h"
#include "WBLocalizedString.h"
#include "WBLogging.h"
#include "WBMultipartForm.h"
#include "WBNetworkFormPost.h"
#include "WBSupportService.h"

#include <QCoreApplication>

// The network module's one function.
#define WB_NETWORK_MODULE_FUNCTIONS(X) X(wbNetworkFormPost)

namespace {

// The network module, loaded on the first post: Qt Network and the libraries under it are not
// loaded at every start.
struct WBNetworkModule
{
    WB_NETWORK_MODULE_FUNCTIONS(WB_LOADED_TABLE_MEMBER)
    static const WBNetworkModule& functions();
};

// The module beside the program: <prefix>/lib/warblet, the program in <prefix>/bin.
QString networkModulePath()
{
    return QCoreApplication::applicationDirPath() +
           QStringLiteral("/../lib/warblet/" WB_NETWORK_MODULE_FILE);
}

} // namespace

WB_DEFINE_LOADED_TABLE(WBNetworkModule, WB_NETWORK_MODULE_FUNCTIONS, "The network module", Local,
                       &networkModulePath)

namespace WBFormPost {

WBFormPostResult post(const QUrl& url, const QByteArray& userAgent, const WBMultipartForm& form,
                      int timeoutMs, WBFormPostAbandon* abandon)
{
    if (!url.isValid()) {
        WBLog(QStringLiteral("No address for the web service; nothing was sent"));
        return {0, WBLocalizedString("An error occurred while sending email: no valid address of "
                                     "the web service is set.")};
    }
    QString error;
    // Has to succeed before functions() is used below. The string says here why the module did not
    // load, and later takes the module's own reason.
    if (!gWBNetworkModuleLibraries.load(&error)) {
        WBLog(QStringLiteral("Cannot post to the web service: %1").arg(error));
        return {0, WBLocalizedString("An error occurred while sending email: the network module "
                                     "of %1 is missing or cannot be loaded (%2).")
                       .arg(WBBundle::name(), error)};
    }
    // A local test server is reached directly, whatever proxy the environment names.
    const WBNetworkFormPostRequest request{url,
                                           userAgent,
                                           form.parts(),
                                           form.boundary(),
                                           form.contentType(),
                                           timeoutMs,
                                           WBSupportService::isLoopback(url),
                                           abandon};
    // Returns only when the post is over, so the caller must keep abandon alive until then.
    const int status = WBNetworkModule::functions().wbNetworkFormPost(request, &error);
    // Other 2xx codes count as failures too: a 204 goes on to the "answered" message.
    if (status == 200)
        return {status, QString()};
    // Only the log tells an abandoned post apart; its result is worded below like other failures.
    // RemoveUserInfo keeps a name and password in the URL out of the log.
    if (abandon && abandon->isAbandoned())
        WBLog(QStringLiteral("Post to %1 abandoned before its answer")
                  .arg(url.toString(QUrl::RemoveUserInfo)));
    else
        WBLog(
            QStringLiteral("Post to %1 failed: %2").arg(url.toString(QUrl::RemoveUserInfo), error));
    // An answer did arrive, so the user is told to try later rather than to check the connection.
    if (status != 0)
        return {status, WBLocalizedString("An error occurred while sending email: the web service "
                                          "answered \"%1\". Try again later.")
                            .arg(error)};
    return {status, WBLocalizedString("An error occurred while sending email: %1. Check your "
                                      "internet connection and try again.")
                        .arg(error)};
}

} // namespace WBFormPost
