/*
 * Runs the Remind action without blocking: performAction opens the sheet and returns, and the
 * sheet's finished signal brings control back to sheetDidEndReturnCode. There the chosen date and
 * weekdays become a reminder, the store is saved and the end is posted. The user info is kept in
 * mUserInfo in between, as it holds the file's path. The handler holds on to itself from
 * keepAliveUntilDone to releaseSelf, so each performance must reach the end handler.
 */
#include "WBRemindActionHandler.h"

#include "WBLibrary.h"
#include "WBLocalizedString.h"
#include "WBReminderSheetController.h"
#include "WBRemindersController.h"

#include <QWidget>

namespace {
// Its presence in the info marks a weekly reminder; without it the reminder is one-shot.
const QString kRecurDaysKey = QStringLiteral("recurDays");
} // namespace

QString WBRemindActionHandler::displayName()
{
    return WBLocalizedString("Remind");
}

WBActionHandlerClass WBRemindActionHandler::handlerClass(WBRemindersController* reminders,
                                                         MainWindow mainWindow)
{
    // The registering function looks the class up by name and uses the result unchecked, so the
    // class must have been added before it is called. The factory captures the controller's
    // pointer, which must stay valid for the handlers it makes.
    return {QString::fromLatin1(kClassName),
            [] { return actionKey(); },
            [] { return displayName(); },
            [] { return hasCustomView(); },
            [] { registerActionClass(*classNamed(QString::fromLatin1(kClassName)), actionKey()); },
            [reminders, mainWindow](const WBActionServices& services) {
                return std::unique_ptr<WBActionHandler>(
                    new WBRemindActionHandler(services, reminders, mainWindow));
            }};
}

WBRemindActionHandler::WBRemindActionHandler(const WBActionServices& services,
                                             WBRemindersController* reminders,
                                             MainWindow mainWindow)
    : WBActionHandler(services), mReminders(reminders), mMainWindow(std::move(mainWindow))
{
}

WBRemindActionHandler::~WBRemindActionHandler()
{
    // A handler destroyed while its sheet is open takes the sheet along. The pointer is null if
    // the main window has already deleted it as its child.
    delete mWindowController.data();
}

WBReminderSheetController* WBRemindActionHandler::sheetController() const
{
    return mWindowController;
}

void WBRemindActionHandler::performAction(const QVariantMap& userInfo)
{
    keepAliveUntilDone();
    mUserInfo = userInfo;
    QWidget* window = mMainWindow ? mMainWindow() : nullptr;
    mWindowController = new WBReminderSheetController(
        mReminders ? mReminders->clock() : WBDateAdditions::systemClock(), window);
    mWindowController->resetToDefaultReminderDate();
    if (window)
        mWindowController->setWindowModality(Qt::WindowModal);
    connect(mWindowController, &QDialog::finished, this,
            &WBRemindActionHandler::sheetDidEndReturnCode);
    mWindowController->open();
}

void WBRemindActionHandler::sheetDidEndReturnCode(int returnCode)
{
    WBReminderSheetController* sheet = mWindowController;
    // One end per performance, however often the sheet is ended.
    if (sheet)
        disconnect(sheet, nullptr, this, nullptr);
    // Cleared before the work below, so sheetController() answers null from here on; the local
    // pointer serves for the rest.
    mWindowController = nullptr;
    if (returnCode != QDialog::Rejected && sheet) {
        QVariantMap info = mUserInfo;
        // With no weekday chosen the key is left out and the reminder is treated as one-shot.
        if (sheet->recurring() && sheet->recurDays() > 0)
            info.insert(kRecurDaysKey, sheet->recurDays());
        p_addReminderWithDateContext(sheet->reminderDate(), info);
        if (mReminders)
            WBSaveMOC(mReminders->managedObjectContext());
    }
    if (sheet) {
        // Hidden at once but deleted later, because this runs inside the sheet's own signal.
        sheet->hide();
        sheet->deleteLater();
    }
    postDidEndPerformingAction();
    // Must stay the last statement, since the handler may be gone after it.
    releaseSelf();
}

void WBRemindActionHandler::p_addReminderWithDateContext(const QDateTime& date,
                                                         const QVariantMap& info)
{
    if (!mReminders)
        return;
    const QDateTime now = mReminders->clock()();
    // The clock is read anew, because time may have passed in the sheet. A one-shot date must lie
    // strictly after now: at 10:00:00 a date of 10:00:00 adds nothing. A weekly reminder may start
    // from a past date, as its next occurrence is worked out from it.
    if (!info.contains(kRecurDaysKey) && !(date > now))
        return;
    mReminders->addReminderWithDateFromPathWithRecurDays(date, info.value(kPathKey).toString(),
                                                         info.value(kRecurDaysKey).toInt());
}
