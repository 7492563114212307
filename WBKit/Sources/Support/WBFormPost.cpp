#include "WBFormPost.h"

#include "WBLogging.h"
#include "WBMultipartForm.h"
#include "WBNetworkFormPost.h"
#include "WBSupportService.h"

#include <QCoreApplication>
#include <QFile>

#include <dlfcn.h>
#include <mutex>

namespace {

// The network module beside the program: <prefix>/lib/warblet, the program in <prefix>/bin.
WBNetworkFormPostFunction loadModule(QString* error)
{
    static WBNetworkFormPostFunction function = nullptr;
    static QString failure;
    static std::once_flag once;
    std::call_once(once, [] {
        const QString path = QCoreApplication::applicationDirPath() +
                             QStringLiteral("/../lib/warblet/" WB_NETWORK_MODULE_FILE);
        void* module = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (module)
            function = reinterpret_cast<WBNetworkFormPostFunction>(
                dlsym(module, WB_NETWORK_FORM_POST_SYMBOL));
        if (!function)
            failure = QString::fromLocal8Bit(dlerror());
    });
    *error = failure;
    return function;
}

} // namespace

namespace WBFormPost {

int post(const QUrl& url, const QByteArray& userAgent, const WBMultipartForm& form, int timeoutMs,
         WBFormPostAbandon* abandon)
{
    if (!url.isValid()) {
        WBLog(QStringLiteral("No address for the web service; nothing was sent"));
        return 0;
    }
    QString error;
    const WBNetworkFormPostFunction postForm = loadModule(&error);
    if (!postForm) {
        WBLog(QStringLiteral("Cannot post to the web service: %1").arg(error));
        return 0;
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
    const int status = postForm(request, &error);
    if (status != 200 && abandon && abandon->isAbandoned())
        WBLog(QStringLiteral("Post to %1 abandoned before its answer")
                  .arg(url.toString(QUrl::RemoveUserInfo)));
    else if (status != 200)
        WBLog(
            QStringLiteral("Post to %1 failed: %2").arg(url.toString(QUrl::RemoveUserInfo), error));
    return status;
}

} // namespace WBFormPost
