#pragma once

#include "WBActionHandler.h"

// Opens a new mail message with the file attached through xdg-email, not waited for; an alert
// says so when no mail program can.
class WBMailActionHandler : public WBActionHandler
{
    Q_OBJECT

public:
    using WBActionHandler::WBActionHandler;
    static constexpr const char* kClassName = "WBMailActionHandler";

    static QString actionKey() { return QStringLiteral("WBMailActionKey"); }
    static QString displayName();
    static bool hasCustomView() { return false; }
    static void registerAction()
    {
        registerActionClass(WBActionHandlerClass::of<WBMailActionHandler>(), actionKey());
    }

    void performAction(const QVariantMap& userInfo) override;
};
