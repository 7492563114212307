// The reminder sheet's rules and the Remind action that shows it.

#include "ClockControl.h"
#include "WBActionHandler.h"
#include "WBContrast.h"
#include "WBNotificationCenter.h"
#include "WBRemindActionHandler.h"
#include "WBReminderSheetController.h"
#include "WBRemindersFixture.h"
#include "WBTimersDue.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// A fixed zone keeps the expected dates independent of the machine's own zone. Berlin also has a
// spring gap, which the last row of the default-date table needs.
const QTimeZone kBerlin("Europe/Berlin");

// Each test starts with an awake reminders controller and a count of the notices that end an
// action. Tests of the sheet alone build a WBReminderSheetController directly and hand it a
// callable that returns the fixture's `now`, so assigning `now` moves the sheet's clock. Tests of
// the whole action go through remind().
class WBReminderSheetTest : public WBRemindersFixture
{
protected:
    void SetUp() override
    {
        // The base set-up has to run first, since the next line already uses `controller`.
        WBRemindersFixture::SetUp();
        controller->awakeFromNib();
        WBNotificationCenter::defaultCenter().addObserver(
            &receiver, WBActionHandler::kWBDidEndPerformingActionNotification, nullptr,
            [this](const WBNotification&) { ++endNotices; });
    }
    // Performs Remind as the actions controller does; answers the open sheet.
    WBReminderSheetController* remind(const QString& path)
    {
        // Registering on every call is deliberate: a test may call remind() several times, and
        // each call looks the class up again by name. The window comes from a callable.
        WBActionHandler::addHandlerClass(
            WBRemindActionHandler::handlerClass(controller.get(), [this] { return &mainWindow; }));
        const WBActionHandlerClass* handlerClass =
            WBActionHandler::classNamed(QStringLiteral("WBRemindActionHandler"));
        EXPECT_NE(handlerClass, nullptr);
        // Creating through the looked-up class entry, not by constructing the handler directly,
        // puts the registered factory under test too.
        std::unique_ptr<WBActionHandler> handler = handlerClass->create({});
        handler->performAction({{WBActionHandler::kPathKey, path}});
        EXPECT_TRUE(handler->isKeptAlive());
        // The action goes on after performAction() returns, because its sheet is still open.
        // Ownership is therefore released here: a unique_ptr that destroyed the handler at the end
        // of this function would take it away from under the sheet. The cast holds because the
        // class was looked up by this very name.
        auto* remindHandler = static_cast<WBRemindActionHandler*>(handler.release());
        return remindHandler->sheetController();
    }
    // Fetches by entity name with an empty predicate, so the result holds whatever reminders the
    // context has, and the entity name is what makes the cast valid. No sort order is given;
    // callers look at the size, or at the first element once the size is known to be 1.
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
    // Counted, not flagged, so that an action ending twice shows up. It is not reset between calls
    // of remind(), so three actions in one test must bring it to 3.
    int endNotices = 0;
};

// The year is fixed at 2024, in which Berlin's clocks jump from 02:00 to 03:00 on March 31.
QDateTime berlin(int month, int day, int hour, int minute)
{
    return QDateTime(QDate(2024, month, day), QTime(hour, minute), kBerlin);
}

} // namespace

TEST(WBReminderSheetDefaultDate, FiveToNineMinutesAheadOnAMultipleOfFiveElseTheNextFullHour)
{
    // The rule in numbers: add five minutes, then go up to the next multiple of five. Minute 12
    // gives 17 and so 20; minute 10 gives exactly 15; minute 54 gives 59 and so 60, which is the
    // next full hour.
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
        // The extra 33 seconds must neither show in the result nor push the rounding on: 10:10:33
        // still gives 10:15:00, as the expected dates have no seconds.
        const QDateTime now = row.now.addSecs(33);
        EXPECT_EQ(WBReminderSheetController::defaultReminderDate(now, kBerlin), row.expected)
            << row.now.toString(Qt::ISODate).toStdString();
    }
}

// Walks one sheet through its states in order; each block relies on what the block before left
// behind. The rule for OK seen here: a one-shot reminder needs a date ahead, a recurring one needs
// at least one weekday.
TEST_F(WBReminderSheetTest, OKFollowsTheRuleAndTheWeekdayRowFollowsTheSwitch)
{
    WBReminderSheetController sheet([this] { return now; });
    sheet.resetToDefaultReminderDate();
    // The fixture's clock stands at 10:15, and five minutes on is already a multiple of five.
    EXPECT_EQ(sheet.reminderDate(), QDateTime(now.date(), QTime(10, 20)));
    EXPECT_TRUE(sheet.setReminderButton()->isEnabled());
    EXPECT_FALSE(sheet.recurring());
    EXPECT_EQ(sheet.height(), WBReminderSheetController::kOneShotHeight);
    EXPECT_FALSE(sheet.dayToggle(1)->isEnabled());

    sheet.setRecurring(true);
    EXPECT_EQ(sheet.height(), WBReminderSheetController::kRecurringHeight);
    // Recurring with no weekday chosen yet, so there is nothing to repeat on and OK goes off
    // although the date is still ahead.
    EXPECT_FALSE(sheet.setReminderButton()->isEnabled());
    sheet.dayToggle(1)->click();
    // The weekday set is a decimal number with one digit per day. Toggle 0 is Sunday and owns the
    // ones digit, so toggle 1, Monday, contributes 10.
    EXPECT_EQ(sheet.recurDays(), 10);
    EXPECT_TRUE(sheet.setReminderButton()->isEnabled());
    sheet.dayToggle(6)->click();
    // Toggle 6, Saturday, owns the millions digit: 10 + 1000000.
    EXPECT_EQ(sheet.recurDays(), 1000010);
    sheet.dayToggle(1)->click();
    sheet.dayToggle(6)->click();
    EXPECT_EQ(sheet.recurDays(), 0);
    EXPECT_FALSE(sheet.setReminderButton()->isEnabled());
    sheet.dayToggle(3)->click();
    // Switching recurrence off also clears the set and unchecks the toggles, so the Wednesday
    // chosen just before must not come back as a hidden choice.
    sheet.setRecurring(false);
    EXPECT_EQ(sheet.recurDays(), 0);
    EXPECT_FALSE(sheet.dayToggle(3)->isChecked());
    EXPECT_EQ(sheet.height(), WBReminderSheetController::kOneShotHeight);

    // The toggles follow a weekday set handed in for editing.
    sheet.setRecurDays(1000001);
    // The set was handed in while the switch was off. Turning the switch on must keep it; only
    // turning it off clears it.
    sheet.setRecurring(true);
    EXPECT_TRUE(sheet.dayToggle(0)->isChecked());
    EXPECT_TRUE(sheet.dayToggle(6)->isChecked());
    EXPECT_FALSE(sheet.dayToggle(1)->isChecked());
}

// Checks geometry by rule, not by fixed positions, so that fonts and styles may differ: every part
// lies inside the sheet, no two parts overlap, and the field and switch sit to the right of the
// clock.
TEST_F(WBReminderSheetTest, TheClockTakesTheSheetsHeightAndTheFieldsStandBesideItWithoutAGap)
{
    WBReminderSheetController sheet([this] { return now; });
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    // The second `false` checks that the layout also shrinks back after having been tall.
    for (bool recurring : {false, true, false}) {
        sheet.setRecurring(recurring);
        // The layout it asked for has run.
        ASSERT_TRUE(WBWaitForTimersDue(20));
        // The widgets may sit inside nested containers, where their own geometry is relative to
        // the parent. Mapping to the sheet makes the rectangles comparable.
        const auto frame = [&](QWidget* widget) {
            return QRect(widget->mapTo(&sheet, QPoint(0, 0)), widget->size());
        };
        const QRect clock = frame(sheet.clock());
        const QRect field = frame(sheet.timePicker());
        const QRect weekly = frame(sheet.recurringSwitch());
        QList<QRect> parts = {clock, field, weekly, frame(sheet.setReminderButton()),
                              frame(sheet.cancelButton())};
        // The weekday toggles count as parts only while the sheet is at its recurring height.
        if (recurring)
            for (int day = 0; day < 7; ++day)
                parts << frame(sheet.dayToggle(day));
        // The inner loop starts at i + 1, so each pair is compared once and no part is compared
        // with itself.
        for (int i = 0; i < parts.size(); ++i) {
            EXPECT_TRUE(sheet.rect().contains(parts[i])) << recurring << " part " << i;
            for (int j = i + 1; j < parts.size(); ++j)
                EXPECT_FALSE(parts[i].intersects(parts[j])) << recurring << " " << i << " " << j;
        }
        // The clock fills most of the sheet's height; the field and the switch stand beside it,
        // centred on it, and reach the sheet's right margin.
        EXPECT_GT(clock.height(), sheet.height() / 2 + 40) << recurring;
        EXPECT_GT(field.left(), clock.right());
        // The middle between the field's top and the switch's bottom may be up to 30 pixels off
        // the clock's centre.
        EXPECT_NEAR(double(field.top() + weekly.bottom()) / 2, clock.center().y(), 30.0);
        // One of the two reaching the margin is enough, as their widths differ. QRect::right() is
        // the last column inside, so this leaves at most 21 free pixel columns.
        EXPECT_GE(std::max(field.right(), weekly.right()), sheet.width() - 22) << recurring;
    }
}

// Compares rendered pixels instead of palette entries, because a style may ignore a palette that
// was set correctly.
TEST_F(WBReminderSheetTest, AChosenWeekdayIsPlainToSee)
{
    WBReminderSheetController sheet([this] { return now; });
    sheet.setRecurDays(10); // Monday
    sheet.setRecurring(true);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    // The average colour of a toggle's face, and how far apart two colours are.
    const auto face = [](QWidget* toggle) {
        // The grab includes the frame and the title, so the average is not the pure face colour.
        // The checks below therefore compare distances and leave a tolerance.
        const QImage image = toggle->grab().toImage();
        double r = 0, g = 0, b = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                r += c.red();
                g += c.green();
                b += c.blue();
            }
        const double n = double(image.width()) * image.height();
        return QColor(int(r / n), int(g / n), int(b / n));
    };
    // The sum of the three channel differences: 0 for equal colours, 765 between black and white.
    const auto distance = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
               std::abs(a.blue() - b.blue());
    };
    // If these two states were not as expected, the colours taken below would prove nothing.
    ASSERT_TRUE(sheet.dayToggle(1)->isChecked());
    ASSERT_FALSE(sheet.dayToggle(2)->isChecked());
    const QColor chosen = face(sheet.dayToggle(1));
    const QColor other = face(sheet.dayToggle(2));
    // A chosen day takes the selection colour; the others keep the plain button's.
    EXPECT_GT(distance(chosen, other), 150)
        << chosen.name().toStdString() << " " << other.name().toStdString();
    EXPECT_LT(distance(chosen, sheet.palette().color(QPalette::Highlight)),
              distance(other, sheet.palette().color(QPalette::Highlight)));
    // Clicking turns a day on and off in the same way.
    sheet.dayToggle(2)->click();
    // The tolerance of 20 allows for the titles, whose letters cover different amounts of the
    // face.
    EXPECT_LT(distance(face(sheet.dayToggle(2)), chosen), 20);
    sheet.dayToggle(2)->click();
    EXPECT_LT(distance(face(sheet.dayToggle(2)), other), 20);
}

TEST_F(WBReminderSheetTest, AChosenWeekdaysTitleReadsAsWellAsSelectedText)
{
    WBReminderSheetController sheet([this] { return now; });
    sheet.setRecurDays(1010); // Monday and Wednesday
    sheet.setRecurring(true);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    const QPalette platform = sheet.palette();
    // The title must reach 4.5 to 1, the usual accessibility minimum for text, or the platform's
    // own contrast for selected text if that is higher. A platform pair at 3 still demands 4.5;
    // one at 7 demands 7.
    const double floor = std::max(4.5, WBContrast(platform.color(QPalette::HighlightedText).rgb(),
                                                  platform.color(QPalette::Highlight).rgb()));
    // Unchosen days are held to the same floor, so a style that helps the chosen ones at the cost
    // of the others fails too.
    for (int day = 0; day < 7; ++day) {
        QToolButton* toggle = sheet.dayToggle(day);
        // Inside the frame: the face and its title.
        const QImage picture = toggle->grab().toImage();
        EXPECT_GE(WBTextContrast(picture, picture.rect().adjusted(3, 3, -3, -3)), floor)
            << "day " << day << (toggle->isChecked() ? " chosen" : "");
    }
    EXPECT_TRUE(sheet.dayToggle(1)->isChecked());
    EXPECT_TRUE(sheet.dayToggle(3)->isChecked());
}

// The three parts build on each other: the hour goes from 22 to 15, then the minute from 40 to 05,
// then the hour to 9. Every step also checks that the other section kept its value.
TEST_F(WBReminderSheetTest, DigitsTypedIntoTheDateFieldTypeOverTheFocusedSection)
{
    WBReminderSheetController sheet([this] { return now; });
    const QDateTime date(now.date().addDays(2), QTime(22, 40));
    sheet.setReminderDate(date);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    QDateTimeEdit* field = sheet.timePicker();
    // Mouse clicks and cursor positions belong to the line edit inside the date field, not to the
    // field itself.
    auto* edit = field->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    field->setFocus();
    // A click into the hour (its "22" is nowhere else in the field), then digits: they take
    // the hour's place, one after the other.
    const qsizetype hourAt = field->text().indexOf(QStringLiteral("22"));
    ASSERT_GE(hourAt, 0) << field->text().toStdString();
    QPoint inHour;
    // Scans pixel by pixel for a point whose cursor position is between the two digits of "22".
    // This finds the hour whatever the font or date format, and puts the cursor inside a section
    // with nothing selected.
    for (int x = 0; x < edit->width() && inHour.isNull(); ++x)
        if (edit->cursorPositionAt(QPoint(x, edit->height() / 2)) == int(hourAt) + 1)
            inHour = QPoint(x, edit->height() / 2);
    ASSERT_FALSE(inHour.isNull());
    QTest::mouseClick(edit, Qt::LeftButton, {}, inHour);
    ASSERT_EQ(field->currentSection(), QDateTimeEdit::HourSection);
    QTest::keyClicks(field, QStringLiteral("15"));
    EXPECT_EQ(sheet.reminderDate(), QDateTime(date.date(), QTime(15, 40)))
        << field->text().toStdString();

    // The cursor inside a full minute: the next digits begin it anew.
    field->setCurrentSection(QDateTimeEdit::MinuteSection);
    // One step on puts the cursor inside the section, where nothing is selected; the assertion
    // after it makes sure the step did not leave the minute.
    edit->setCursorPosition(edit->cursorPosition() + 1);
    ASSERT_EQ(field->currentSection(), QDateTimeEdit::MinuteSection);
    QTest::keyClicks(field, QStringLiteral("05"));
    EXPECT_EQ(sheet.reminderDate(), QDateTime(date.date(), QTime(15, 5)))
        << field->text().toStdString();
    // Typed edits must reach the clock as well, not just the sheet's date.
    EXPECT_EQ(sheet.clock()->time(), sheet.reminderDate());

    // A selected section is typed over as ever; letters change nothing.
    field->setSelectedSection(QDateTimeEdit::HourSection);
    // The 9 replaces the 15 and the x is refused, so the hour is 9 and the minute stays 5.
    QTest::keyClicks(field, QStringLiteral("9x"));
    EXPECT_EQ(sheet.reminderDate().time().hour(), 9) << field->text().toStdString();
    EXPECT_EQ(sheet.reminderDate().time().minute(), 5);
}

TEST_F(WBReminderSheetTest, DatesAreWholeSecondsAndAPassingDateDisablesOKAtTheNextTick)
{
    WBReminderSheetController sheet([this] { return now; });
    sheet.setReminderDate(now.addSecs(60).addMSecs(750));
    // The 750 ms are cut off, not rounded: rounding would give 61 seconds.
    EXPECT_EQ(sheet.reminderDate(), now.addSecs(60));
    EXPECT_EQ(sheet.clock()->time(), now.addSecs(60));
    EXPECT_TRUE(sheet.setReminderButton()->isEnabled());
    // The clock's edits come in as they are; OK follows at the next tick.
    sheet.clock()->cell()->incrementHourAndMinute(0, -2);
    // One minute ahead is 10:16, and two minutes back is 10:14, which has already passed.
    EXPECT_EQ(sheet.reminderDate(), QDateTime(now.date(), QTime(10, 14)));
    EXPECT_TRUE(sheet.setReminderButton()->isEnabled());
    // qWaitFor keeps the event loop running, so the sheet's own tick can come; the ten seconds are
    // only an upper limit.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !sheet.setReminderButton()->isEnabled(); }, 10000));
    sheet.setReminderDate(now.addSecs(60));
    EXPECT_TRUE(sheet.setReminderButton()->isEnabled());
    // Nothing is called on the sheet here. The date, 60 seconds ahead, is passed by one second,
    // and only the tick can notice it.
    now = now.addSecs(61);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !sheet.setReminderButton()->isEnabled(); }, 10000));
}

// Follows a reminder from the sheet to the store and on to the controller's arming.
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
    // The fixture's day is a Monday and the chosen weekday is Tuesday. The date is still stored as
    // the sheet showed it; the weekday lives in recurDays alone.
    EXPECT_EQ(reminders()[0]->scheduledDate(), QDateTime(now.date(), QTime(10, 20)));
    EXPECT_FALSE(context()->hasChanges());
    // Arming comes later, as a reaction to the store change, so it can be checked only after this
    // wait. The second count afterwards shows that the reaction did not end the action again.
    waitForReactions();
    EXPECT_EQ(controller->scheduledReminders().size(), 1);
    EXPECT_EQ(endNotices, 1);
}

TEST_F(WBReminderSheetTest, CancelQuitAndAPassedDateMakeNothingAndEndOnce)
{
    remind(take)->theSheetCancel();
    EXPECT_EQ(endNotices, 1);
    remind(take);
    // The sheet from the line before is still open, and the quit notice has to end its action.
    WBNotificationCenter::defaultCenter().post(
        QStringLiteral("WB_Z_APPLICATION_WILL_TERMINATE_NOTIFICATION"));
    EXPECT_EQ(endNotices, 2);
    // The date passes between the last check and the click: refused silently.
    WBReminderSheetController* sheet = remind(take);
    // The sheet offered 10:20; an hour later that is past. OK has to check the date again itself,
    // because no tick has run since the clock moved.
    now = now.addSecs(3600);
    sheet->theSheetOK();
    EXPECT_EQ(endNotices, 3);
    // Nothing that was started ends the action a second time.
    ASSERT_TRUE(WBWaitForTimersDue(50));
    EXPECT_EQ(endNotices, 3);
    // None of the three ways out may leave a reminder behind, and the empty alerts show that the
    // refusal was silent.
    EXPECT_TRUE(reminders().isEmpty());
    EXPECT_TRUE(alerts.empty());
}

TEST_F(WBReminderSheetTest, AMissingTakeGivesTheCopyAlertAndTheActionStillEnds)
{
    // The sheet opens for a path with no file behind it; the failure shows only when OK tries to
    // copy the take.
    remind(home.file(QStringLiteral("tmp/gone.mov")))->theSheetOK();
    EXPECT_EQ(endNotices, 1);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, QStringLiteral("Problem Setting Reminder"));
    EXPECT_TRUE(reminders().isEmpty());
}

TEST_F(WBReminderSheetTest, TheRemindClassIsRegisteredByItsKey)
{
    // The window callable may return null here, because the test only queries the registry and
    // opens no sheet.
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
    // Compares the whole list in order, so a second Remind entry or a changed place among the
    // three fails as well.
    EXPECT_EQ(names, (QStringList{QStringLiteral("WBMailActionHandler"),
                                  QStringLiteral("WBRemindActionHandler"),
                                  QStringLiteral("WBAppleScriptActionHandler")}));
}
