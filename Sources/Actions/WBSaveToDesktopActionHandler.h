#pragma once

#include "WBActionHandler.h"

// Copies the file to the Desktop under the first free name; a failure is shown.
class WBSaveToDesktopActionHandler : public WBActionHandler
{
    Q_OBJECT

public:
    using WBActionHandler::WBActionHandler;
    static constexpr const char* kClassName = "WBSaveToDesktopActionHandler";

    static QString actionKey() { return QStringLiteral("WBSaveToDesktopActionHandler"); }
    static QString displayName();
    static bool hasCustomView() { return false; }
    static void registerAction()
    {
        registerActionClass(WBActionHandlerClass::of<WBSaveToDesktopActionHandler>(), actionKey());
    }

    void performAction(const QVariantMap& userInfo) override;

    // The user's Desktop folder (not created here).
    static QString p_desktopPath();
};
