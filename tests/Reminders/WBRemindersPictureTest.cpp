// Pictures of the reminder windows on the test environment's X display, written to the build
// tree's artifacts folder to be looked at: the sheet, the fired-reminders window and the list.

#include "WBFiredRemindersWindow.h"
#include "WBFiredRemindersWindowController.h"
#include "WBReminderSheetController.h"
#include "WBRemindersFixture.h"
#include "WBRemindersWindow.h"
#include "WBTimersDue.h"

#include <QApplication>

namespace {

class WBRemindersPictureTest : public WBRemindersFixture
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        now = QDateTime::currentDateTime();
        WBRemindersFixture::SetUp();
        controller->awakeFromNib();
        QDir().mkpath(folder);
    }
    // Saves the window's picture; false when it is blank.
    bool picture(QWidget* window, const char* name)
    {
        window->show();
        // Drawn once what was due to lay it out has run.
        if (!QTest::qWaitForWindowExposed(window) || !WBWaitForTimersDue(300))
            return false;
        const QImage image = window->grab().toImage();
        const QRgb first = image.pixel(image.width() / 2, image.height() / 2);
        bool varied = false;
        for (int y = 0; y < image.height() && !varied; y += 3)
            for (int x = 0; x < image.width() && !varied; x += 3)
                varied = image.pixel(x, y) != first;
        return image.save(folder + QLatin1Char('/') + QString::fromLatin1(name)) && varied;
    }

    const QString folder = QStringLiteral(WB_TEST_BINARY_DIR) + QStringLiteral("/artifacts");
};

} // namespace

TEST_F(WBRemindersPictureTest, TheSheetTheFiredWindowAndTheList)
{
    WBReminderSheetController sheet([this] { return now; });
    sheet.resetToDefaultReminderDate();
    EXPECT_TRUE(picture(&sheet, "reminder-sheet.png"));
    // Two weekdays chosen: Monday and Thursday.
    sheet.setRecurDays(10010);
    sheet.setRecurring(true);
    EXPECT_TRUE(picture(&sheet, "reminder-sheet-recurring.png"));
    sheet.hide();

    for (int recurDays : {0, 1111111}) {
        WBReminder* reminder =
            controller->addReminderWithDateFromPathWithRecurDays(now.addSecs(60), take, recurDays);
        ASSERT_NE(reminder, nullptr);
    }
    ASSERT_TRUE(library->save());
    waitForReactions();
    const auto armed = controller->scheduledReminders();
    ASSERT_EQ(armed.size(), 2);
    for (const auto& entry : armed)
        ASSERT_TRUE(timers.fireAt(entry.second));
    ASSERT_NE(controller->firedRemindersWindowController(), nullptr);
    EXPECT_TRUE(
        picture(controller->firedRemindersWindowController()->window(), "fired-reminders.png"));

    insertReminder(now.addSecs(-3600), 0);
    insertReminder(now.addDays(2), 0);
    WBRemindersWindow list(*controller);
    list.resize(360, 320);
    EXPECT_TRUE(picture(&list, "reminders-list.png"));
}
