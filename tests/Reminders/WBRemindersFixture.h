#pragma once

// A library with reminders for tests: a test home, the library store with Reminder objects,
// a clock the test sets, timers the test fires, a wake-helper client that records its calls,
// a scripted sound server, and the alerts shown.

#include "WBAlertPresenter.h"
#include "WBFakeAudioBackend.h"
#include "WBLibrary.h"
#include "WBManagedObjectContext.h"
#include "WBMovieWriter.h"
#include "WBReminder.h"
#include "WBReminderTimer.h"
#include "WBRemindersController.h"
#include "WBTestHome.h"
#include "WBTestLibrary.h"
#include "WBTimersDue.h"
#include "WBUserDefaults.h"
#include "WBWakePowerEvents.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

// Timers that fire when the test says so.
class WBFakeReminderTimers
{
public:
    // Joins the owner's list when built and leaves it when destroyed, so live holds no dangling
    // pointers. The owner must outlive its timers.
    struct Timer : WBReminderTimer
    {
        explicit Timer(WBFakeReminderTimers& owner) : owner(owner) { owner.live.push_back(this); }
        ~Timer() override { std::erase(owner.live, this); }
        void startAt(const QDateTime& when, std::function<void()> callback) override
        {
            date = when;
            fire = std::move(callback);
            running = true;
        }
        // Date and callback stay set; the flag alone keeps a stopped timer out of running() and
        // fireAt().
        void stop() override { running = false; }

        WBFakeReminderTimers& owner;
        QDateTime date;
        std::function<void()> fire;
        bool running = false;
    };

    WBReminderTimer::Factory factory()
    {
        return [this] { return std::make_unique<Timer>(*this); };
    }
    std::vector<Timer*> running() const
    {
        std::vector<Timer*> timers;
        for (Timer* timer : live)
            if (timer->running)
                timers.push_back(timer);
        return timers;
    }
    // Fires the running timer of that date; false when none is armed for it.
    bool fireAt(const QDateTime& date)
    {
        // running() returns a copy, so a callback may add or remove timers without disturbing this
        // loop. Dates must match exactly, and of two timers sharing a date only the one created
        // first fires.
        for (Timer* timer : running())
            if (timer->date == date) {
                // Cleared before the callback, so a callback that starts this timer again leaves
                // it armed.
                timer->running = false;
                timer->fire();
                return true;
            }
        return false;
    }

    std::vector<Timer*> live;
};

// Records the wake events asked for, as the wake helper's command lines would.
class WBRecordingWakePowerEvents : public WBWakePowerEvents
{
public:
    void addWakePowerEventAt(const QDateTime& date) override { calls << "-s " + text(date); }
    void removeWakePowerEventAt(const QDateTime& date) override { calls << "-d " + text(date); }
    void removeAllWakePowerEvents() override { calls << QStringLiteral("-x"); }
    // Local time to the second: for the fixture's starting clock, an added event is recorded as
    // "-s 2024-06-10T10:15:40".
    static QString text(const QDateTime& date) { return date.toLocalTime().toString(Qt::ISODate); }

    QStringList calls;
};

class WBRemindersFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        // The presenter is set through a static call and captures this fixture, so TearDown has to
        // clear it. Alerts are answered with 0 at once, without waiting for a user.
        WBAlertPresenter::setPresenter([this](const WBAlert& alert) {
            alerts.push_back(alert);
            return 0;
        });
        QDir().mkpath(home.file(QStringLiteral("tmp")));
        take = home.file(QStringLiteral("tmp/Recording.mov"));
        writeTake(take, 440.0);
        defaults.setObject(QStringLiteral("systemSound"), QStringLiteral("None"));
        launch();
    }
    void TearDown() override
    {
        controller.reset();
        library.reset();
        WBAlertPresenter::setPresenter({});
    }

    // A new library and controller on the same store files, as after a relaunch; not awake.
    void launch()
    {
        // The controller is built on the library, so it goes first. Both go before the new library
        // is made, or two libraries would exist on the same store files.
        controller.reset();
        library.reset();
        library = WBMakeTestLibrary(
            [](WBManagedObjectModel& model) { WBReminder::useEntityClass(model); });
        ASSERT_NE(library->managedObjectContext(), nullptr);
        WBRemindersController::Collaborators collaborators{*library, defaults, wakeEvents};
        collaborators.soundBackend = [this] { return &sound; };
        // Read at each call, so assigning to now moves the controller's clock.
        collaborators.clock = [this] { return now; };
        collaborators.timers = timers.factory();
        collaborators.activateIfNeeded = [this](QWidget* window) {
            ++activations;
            activated = window;
        };
        controller = std::make_unique<WBRemindersController>(std::move(collaborators));
    }
    void relaunch()
    {
        ASSERT_TRUE(library->save());
        launch();
        controller->awakeFromNib();
    }
    WBManagedObjectContext* context() { return library->managedObjectContext(); }
    QString supportFolder() const { return library->applicationSupportFolder(); }

    // Inserts without saving; a test that needs the reminder in the store saves the library
    // itself. Reminders made here share the one take file, so removing it affects them together.
    WBReminder* insertReminder(const QDateTime& date, int recurDays,
                               const QDateTime& firedDate = {})
    {
        auto* reminder =
            static_cast<WBReminder*>(context()->insertNewObject(QStringLiteral("Reminder")));
        reminder->setScheduledDate(date);
        reminder->setRecurDays(recurDays);
        reminder->setFiredDate(firedDate);
        reminder->setPath(take);
        return reminder;
    }
    // The store's deferred reactions (0.1 s) have run.
    static void waitForReactions() { EXPECT_TRUE(WBWaitForTimersDue(100)); }

    QList<QDateTime> armedDates() const
    {
        QList<QDateTime> dates;
        for (const auto& entry : controller->scheduledReminders())
            dates.append(entry.second);
        return dates;
    }

    static void writeTake(const QString& path, double frequency, double seconds = 1.0)
    {
        QString error;
        auto writer = WBMovieWriter::create(path, &error);
        ASSERT_TRUE(writer) << error.toStdString();
        // One second at 440 Hz gives kSampleRate samples holding 440 cycles, with a peak of 0.5.
        std::vector<float> samples(std::size_t(WBMovieWriter::kSampleRate * seconds));
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] =
                0.5f *
                float(std::sin(2.0 * M_PI * frequency * double(i) / WBMovieWriter::kSampleRate));
        ASSERT_EQ(writer->write(samples.data(), samples.size()), 0);
        ASSERT_EQ(writer->finish(), 0);
    }
    static QByteArray readAll(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Comes before defaults, whose path is built from it. Members are destroyed in reverse order,
    // so the timers outlive the controller.
    WBTestHome home;
    WBUserDefaults defaults{home.file(QStringLiteral(".config/Warblet/defaults.plist"))};
    WBFakeAudioBackend sound;
    WBFakeReminderTimers timers;
    WBRecordingWakePowerEvents wakeEvents;
    // A Monday, which matters to tests with weekday repeats.
    QDateTime now = QDateTime(QDate(2024, 6, 10), QTime(10, 15, 40));
    std::unique_ptr<WBLibrary> library;
    std::unique_ptr<WBRemindersController> controller;
    std::vector<WBAlert> alerts;
    int activations = 0;
    QWidget* activated = nullptr;
    QString take;
};
