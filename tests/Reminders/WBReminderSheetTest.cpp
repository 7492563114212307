// The reminder sheet's rules and the Remind action that shows it.

#include "ClockControl.h"
#include "WBActionHandler.h"
#include "WBNotificationCenter.h"
#include "WBRemindActionHandler.h"
#include "WBReminderSheetController.h"
#include "WBRemindersFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QToolButton>

namespace {

const QTimeZone kBerlin("Europe/Berlin");

class WBReminderSheetTest : public WBRemindersFixture
{
protected:
    void SetUp() override
    {
        WBRemindersFixture::SetUp();
        controller->awakeFromNib();
        WBNotificationCenter::defaultCenter().addObserver(
            &receiver, WBActionHandler::kWBDidEndPerformingActionNotification, nullptr,
            [this](const WBNotification&) { ++endNotices; });
    }
    // Performs Remind as the actions controller does; answers the open sheet.
    WBReminderSheetController* remind(const QString& path)
    {
        WBActionHandler::addHandlerClass(
            WBRemindActionHandler::handlerClass(controller.get(), [this] { return &mainWindow; }));
        const WBActionHandlerClass* handlerClass =
            WBActionHandler::classNamed(QStringLiteral("WBRemindActionHandler"));
        EXPECT_NE(handlerClass, nullptr);
        std::unique_ptr<WBActionHandler> handler = handlerClass->create({});
        handler->performAction({{WBActionHandler::kPathKey, path}});
        EXPECT_TRUE(handler->isKeptAlive());
        auto* remindHandler = static_cast<WBRemindActionHandler*>(handler.release());
        return remindHandler->sheetController();
    }
    QList<WBReminder*> reminders()
    {
        QList<WBReminder*> list;
        for (WBStoreObject* object :
             context()->executeFetchRequest({QStringLiteral("Reminder"), WBPredicate(), {}, 0}))
            list.append(static_cast<WBReminder*>(object));
        return list;
    }

    QObject receiver;
    QWidget mainWindow;
    int endNotices = 0;
};

QDateTime berlin(int month, int day, int hour, int minute)
{
    return QDateTime(QDate(2024, month, day), QTime(hour, minute), kBerlin);
}

} // namespace

TEST(WBReminderSheetDefaultDate, FiveToNineMinutesAheadOnAMultipleOfFiveElseTheNextFullHour)
{
    const struct
    {
        QDateTime now;
        QDateTime expected;
    } cases[] = {
        {berlin(6, 10, 10, 12), berlin(6, 10, 10, 20)},
        {berlin(6, 10, 10, 10), berlin(6, 10, 10, 15)},
        {berlin(6, 10, 10, 57), berlin(6, 10, 11, 0)},
        {berlin(6, 10, 10, 50), berlin(6, 10, 10, 55)},
        {berlin(6, 10, 10, 54), berlin(6, 10, 11, 0)},
        // From minute 55 on: the next full hour, 1 to 5 minutes ahead.
        {berlin(6, 10, 10, 55), berlin(6, 10, 11, 0)},
        {berlin(6, 10, 10, 56), berlin(6, 10, 11, 0)},
        {berlin(6, 10, 10, 59), berlin(6, 10, 11, 0)},
        // Hour 24 is midnight of the next day, also across a month's end.
        {berlin(6, 10, 23, 57), berlin(6, 11, 0, 0)},
        {berlin(6, 30, 23, 55), berlin(7, 1, 0, 0)},
        // 02:00 does not exist on the spring-forward day: the end of the gap.
        {berlin(3, 31, 1, 57), berlin(3, 31, 3, 0)},
    };
    for (const auto& row : cases) {
        const QDateTime now = row.now.addSecs(33);
        EXPECT_EQ(WBReminderSheetController::defaultReminderDate(now, kBerlin), row.expected)
            << row.now.toString(Qt::ISODate).toStdString();
    }
}

TEST_F(WBReminderSheetTest, OKFollowsTheRuleAndTheWeekdayRowFollowsTheSwitch)
{
    WBReminderSheetController sheet([this] { return now; });
    sheet.resetToDefaultReminderDate();
    EXPECT_EQ(sheet.reminderDate(), QDateTime(now.date(), QTime(10, 20)));
    EXPECT_TRUE(sheet.setReminderButton()->isEnabled());
    EXPECT_FALSE(sheet.recurring());
    EXPECT_EQ(sheet.height(), WBReminderSheetController::kOneShotHeight);
    EXPECT_FALSE(sheet.dayToggle(1)->isEnabled());

    sheet.setRecurring(true);
    EXPECT_EQ(sheet.height(), WBReminderSheetController::kRecurringHeight);
    EXPECT_FALSE(sheet.setReminderButton()->isEnabled());
    sheet.dayToggle(1)->click();
    EXPECT_EQ(sheet.recurDays(), 10);
    EXPECT_TRUE(sheet.setReminderButton()->isEnabled());
    sheet.dayToggle(6)->click();
    EXPECT_EQ(sheet.recurDays(), 1000010);
    sheet.dayToggle(1)->click();
    sheet.dayToggle(6)->click();
    EXPECT_EQ(sheet.recurDays(), 0);
    EXPECT_FALSE(sheet.setReminderButton()->isEnabled());
    sheet.dayToggle(3)->click();
    sheet.setRecurring(false);
    EXPECT_EQ(sheet.recurDays(), 0);
    EXPECT_FALSE(sheet.dayToggle(3)->isChecked());
    EXPECT_EQ(sheet.height(), WBReminderSheetController::kOneShotHeight);

    // The toggles follow a weekday set handed in for editing.
    sheet.setRecurDays(1000001);
    sheet.setRecurring(true);
    EXPECT_TRUE(sheet.dayToggle(0)->isChecked());
    EXPECT_TRUE(sheet.dayToggle(6)->isChecked());
    EXPECT_FALSE(sheet.dayToggle(1)->isChecked());
}

TEST_F(WBReminderSheetTest, DatesAreWholeSecondsAndAPassingDateDisablesOKWithinASecond)
{
    WBReminderSheetController sheet([this] { return now; });
    sheet.setReminderDate(now.addSecs(60).addMSecs(750));
    EXPECT_EQ(sheet.reminderDate(), now.addSecs(60));
    EXPECT_EQ(sheet.clock()->time(), now.addSecs(60));
    EXPECT_TRUE(sheet.setReminderButton()->isEnabled());
    // The clock's edits come in as they are; OK follows at the next tick.
    sheet.clock()->cell()->incrementHourAndMinute(0, -2);
    EXPECT_EQ(sheet.reminderDate(), QDateTime(now.date(), QTime(10, 14)));
    EXPECT_TRUE(sheet.setReminderButton()->isEnabled());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !sheet.setReminderButton()->isEnabled(); }, 1500));
    sheet.setReminderDate(now.addSecs(60));
    EXPECT_TRUE(sheet.setReminderButton()->isEnabled());
    now = now.addSecs(61);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !sheet.setReminderButton()->isEnabled(); }, 1500));
}

TEST_F(WBReminderSheetTest, OKMakesTheReminderSavesAndEndsOnce)
{
    WBReminderSheetController* sheet = remind(take);
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->parentWidget(), &mainWindow);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    sheet->setRecurring(true);
    sheet->dayToggle(2)->click();
    sheet->theSheetOK();
    EXPECT_EQ(endNotices, 1);
    ASSERT_EQ(reminders().size(), 1);
    EXPECT_EQ(reminders()[0]->recurDays(), 100);
    EXPECT_EQ(reminders()[0]->scheduledDate(), QDateTime(now.date(), QTime(10, 20)));
    EXPECT_FALSE(context()->hasChanges());
    waitForReactions();
    EXPECT_EQ(controller->scheduledReminders().size(), 1);
    EXPECT_EQ(endNotices, 1);
}

TEST_F(WBReminderSheetTest, CancelQuitAndAPassedDateMakeNothingAndEndOnce)
{
    remind(take)->theSheetCancel();
    EXPECT_EQ(endNotices, 1);
    remind(take);
    WBNotificationCenter::defaultCenter().post(
        QStringLiteral("WB_Z_APPLICATION_WILL_TERMINATE_NOTIFICATION"));
    EXPECT_EQ(endNotices, 2);
    // The date passes between the last check and the click: refused silently.
    WBReminderSheetController* sheet = remind(take);
    now = now.addSecs(3600);
    sheet->theSheetOK();
    EXPECT_EQ(endNotices, 3);
    QTest::qWait(50);
    EXPECT_EQ(endNotices, 3);
    EXPECT_TRUE(reminders().isEmpty());
    EXPECT_TRUE(alerts.empty());
}

TEST_F(WBReminderSheetTest, AMissingTakeGivesTheCopyAlertAndTheActionStillEnds)
{
    remind(home.file(QStringLiteral("tmp/gone.mov")))->theSheetOK();
    EXPECT_EQ(endNotices, 1);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, QStringLiteral("Problem Setting Reminder"));
    EXPECT_TRUE(reminders().isEmpty());
}

TEST_F(WBReminderSheetTest, TheRemindClassIsRegisteredByItsKey)
{
    WBActionHandler::addHandlerClass(
        WBRemindActionHandler::handlerClass(controller.get(), [] { return nullptr; }));
    EXPECT_EQ(WBActionHandler::displayNameWithKey(QStringLiteral("WBRemindActionKey")),
              QStringLiteral("Remind"));
    const WBActionHandlerClass* remind =
        WBActionHandler::classNamed(QStringLiteral("WBRemindActionHandler"));
    ASSERT_NE(remind, nullptr);
    EXPECT_TRUE(remind->hasCustomView());
    EXPECT_EQ(remind->actionKey(), QStringLiteral("WBRemindActionKey"));
    QStringList names;
    for (const WBActionHandlerClass* handlerClass : WBActionHandler::registeredActions())
        names << handlerClass->className;
    EXPECT_EQ(names, (QStringList{QStringLiteral("WBMailActionHandler"),
                                  QStringLiteral("WBRemindActionHandler"),
                                  QStringLiteral("WBAppleScriptActionHandler")}));
}
