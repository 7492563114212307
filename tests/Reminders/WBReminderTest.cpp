// What the Reminder entity adds to the kit's recurrence: its path, its one-shot rule for
// damaged weekday sets, its derived keys and their change notices.

#include "WBRemindersFixture.h"

#include <QSignalSpy>

namespace {

const QTimeZone kBerlin("Europe/Berlin");

QDateTime berlin(int month, int day, int hour, int minute)
{
    return QDateTime(QDate(2024, month, day), QTime(hour, minute), kBerlin);
}

class WBReminderTest : public WBRemindersFixture
{
};

} // namespace

TEST_F(WBReminderTest, NextOccurrenceKeepsTheWallClockAndDamagedSetsAreOneShot)
{
    const struct
    {
        QDateTime scheduled;
        int recurDays;
        QDateTime now;
        QDateTime expected;
        bool recurring;
    } cases[] = {
        // Every day at 08:00 set in winter rings at 08:00 in summer.
        {berlin(1, 15, 8, 0), 1111111, berlin(7, 2, 7, 30), berlin(7, 2, 8, 0), true},
        // Mondays only, asked on Monday after the time: the next Monday.
        {berlin(6, 3, 8, 0), 10, berlin(6, 10, 9, 0), berlin(6, 17, 8, 0), true},
        // Sunday 23:45 from winter, asked Monday 00:30 in summer: the coming Sunday.
        {berlin(1, 7, 23, 45), 1, berlin(7, 8, 0, 30), berlin(7, 14, 23, 45), true},
        // A time in the spring gap rings at the end of the gap.
        {berlin(1, 7, 2, 30), 1111111, berlin(3, 31, 1, 0), berlin(3, 31, 3, 0), true},
        // A one-shot reminder weeks ago is its own date.
        {berlin(5, 1, 9, 0), 0, berlin(6, 10, 9, 0), berlin(5, 1, 9, 0), false},
        // Damaged sets select no weekday: one-shot.
        {berlin(5, 1, 9, 0), 10000000, berlin(6, 10, 9, 0), berlin(5, 1, 9, 0), false},
        {berlin(5, 1, 9, 0), -10, berlin(6, 10, 9, 0), berlin(5, 1, 9, 0), false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.scheduled.toString(Qt::ISODate).toStdString() + " " +
                     std::to_string(row.recurDays));
        WBReminder* reminder = insertReminder(row.scheduled, row.recurDays);
        EXPECT_EQ(reminder->isRecurring(), row.recurring);
        EXPECT_EQ(reminder->nextScheduledDate(row.now, kBerlin), row.expected);
    }
}

TEST_F(WBReminderTest, APathIsARegularFileThatExistsAndTheTextsFollowTheSet)
{
    WBReminder* reminder = insertReminder(now.addSecs(60), 0);
    EXPECT_EQ(reminder->path(), take);
    EXPECT_TRUE(reminder->recurringDaysOfWeek().isNull());
    EXPECT_EQ(reminder->valueForKey(QStringLiteral("path")).toString(), take);
    QFile::remove(take);
    EXPECT_TRUE(reminder->path().isEmpty());
    reminder->setPath(home.file(QStringLiteral("tmp")));
    EXPECT_TRUE(reminder->path().isEmpty());
    reminder->setPath(QString());
    EXPECT_TRUE(reminder->alias().isEmpty());
    // An unsaved reminder starts not deleted.
    EXPECT_FALSE(reminder->deleted());
    EXPECT_TRUE(reminder->firedDateString().isEmpty());
    reminder->setFiredDate(now);
    EXPECT_TRUE(reminder->firedDateString().startsWith(QStringLiteral("It's ")));
}

TEST_F(WBReminderTest, ChangingTheWeekdaysNotifiesEveryDerivedKey)
{
    WBReminder* reminder = insertReminder(now.addSecs(60), 0);
    QStringList keys;
    QObject::connect(context(), &WBManagedObjectContext::objectDidChangeValue,
                     [&keys](WBStoreObject*, const QString& key) { keys << key; });
    reminder->setRecurDays(10);
    for (const char* key : {"recurDays", "nextScheduledDate", "dateString", "recurringDaysOfWeek"})
        EXPECT_TRUE(keys.contains(QString::fromLatin1(key))) << key;
    keys.clear();
    reminder->setScheduledDate(now.addSecs(120));
    EXPECT_TRUE(keys.contains(QStringLiteral("nextScheduledDate")));
    EXPECT_FALSE(keys.contains(QStringLiteral("recurringDaysOfWeek")));
    EXPECT_EQ(reminder->recurringDaysOfWeek(), QStringLiteral("Every Mon"));
}

TEST_F(WBReminderTest, RemindersAndTheirCopiesSurviveARelaunch)
{
    WBReminder* reminder =
        controller->addReminderWithDateFromPathWithRecurDays(now.addSecs(600), take, 101010);
    ASSERT_NE(reminder, nullptr);
    const QString copy = reminder->path();
    relaunch();
    const auto stored =
        context()->executeFetchRequest({QStringLiteral("Reminder"), WBPredicate(), {}, 0});
    ASSERT_EQ(stored.size(), 1);
    auto* back = static_cast<WBReminder*>(stored.first());
    EXPECT_EQ(back->recurDays(), 101010);
    EXPECT_EQ(back->path(), copy);
    EXPECT_EQ(back->scheduledDate(), now.addSecs(600));
    EXPECT_FALSE(back->deleted());
}
