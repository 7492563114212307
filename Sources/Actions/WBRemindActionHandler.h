#pragma once

#include "WBActionHandler.h"

// Sets a reminder for the file. Until the reminders arrive it shows nothing and only ends.
class WBRemindActionHandler : public WBActionHandler
{
    Q_OBJECT

public:
    using WBActionHandler::WBActionHandler;
    static constexpr const char* kClassName = "WBRemindActionHandler";

    static QString actionKey() { return QStringLiteral("WBRemindActionKey"); }
    static QString displayName();
    static bool hasCustomView() { return true; }
    static void registerAction()
    {
        registerActionClass(WBActionHandlerClass::of<WBRemindActionHandler>(), actionKey());
    }

    void performAction(const QVariantMap& userInfo) override;
};
