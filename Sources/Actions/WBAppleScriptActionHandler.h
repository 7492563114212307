#pragma once

#include "WBActionHandler.h"

// Runs the executable script of a custom action on the file, the current path set to it meanwhile.
class WBAppleScriptActionHandler : public WBActionHandler
{
    Q_OBJECT

public:
    using WBActionHandler::WBActionHandler;
    static constexpr const char* kClassName = "WBAppleScriptActionHandler";

    static QString actionKey() { return QStringLiteral("WBAppleScriptActionKey"); }
    static QString displayName();
    static bool hasCustomView() { return false; }
    static void registerAction()
    {
        registerActionClass(WBActionHandlerClass::of<WBAppleScriptActionHandler>(), actionKey());
    }

    void performAction(const QVariantMap& userInfo) override;
};
