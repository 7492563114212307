#pragma once

#include "WBActionHandler.h"

#include <QDateTime>
#include <QPointer>

#include <functional>

class QWidget;
class WBReminderSheetController;
class WBRemindersController;

// The Remind action: shows the reminder sheet over the main window and, on OK, has the
// reminders controller make a reminder from the file (one-shot, or on the chosen weekdays) and
// saves the store. Ends once, however the sheet ends.
class WBRemindActionHandler : public WBActionHandler
{
    Q_OBJECT

public:
    // The window the sheet is shown on; none shows it on its own.
    using MainWindow = std::function<QWidget*()>;

    static constexpr const char* kClassName = "WBRemindActionHandler";
    static QString actionKey() { return QStringLiteral("WBRemindActionKey"); }
    static QString displayName();
    static bool hasCustomView() { return true; }
    // The class the composition root adds: its handlers work through the controller.
    static WBActionHandlerClass handlerClass(WBRemindersController* reminders,
                                             MainWindow mainWindow);

    WBRemindActionHandler(const WBActionServices& services, WBRemindersController* reminders,
                          MainWindow mainWindow);
    ~WBRemindActionHandler() override;

    void performAction(const QVariantMap& userInfo) override;
    // The sheet while it is open.
    WBReminderSheetController* sheetController() const;

private:
    void sheetDidEndReturnCode(int returnCode);
    void p_addReminderWithDateContext(const QDateTime& date, const QVariantMap& info);

    WBRemindersController* mReminders;
    MainWindow mMainWindow;
    QPointer<WBReminderSheetController> mWindowController;
    QVariantMap mUserInfo;
};
