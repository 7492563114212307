#pragma once

#include "WBActionHandler.h"

#include <QPointer>

#include "WBiTunesSheetController.h"

// Send to Music Library: asks for the playlist in a sheet, then puts the file into the music
// library and the playlist; a failure is shown.
class WBiTunesActionHandler : public WBActionHandler
{
    Q_OBJECT

public:
    using WBActionHandler::WBActionHandler;
    static constexpr const char* kClassName = "WBiTunesActionHandler";

    ~WBiTunesActionHandler() override;

    static QString actionKey() { return QStringLiteral("WBiTunesActionHandler"); }
    static QString displayName();
    static bool hasCustomView() { return true; }
    static void registerAction()
    {
        registerActionClass(WBActionHandlerClass::of<WBiTunesActionHandler>(), actionKey());
    }

    void performAction(const QVariantMap& userInfo) override;
    void sheetDidEnd(int returnCode, const QVariantMap& userInfo);

    WBiTunesSheetController* sheetController() const { return mWindowController; }

private:
    QPointer<WBiTunesSheetController> mWindowController;
};
