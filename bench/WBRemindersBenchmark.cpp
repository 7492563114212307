// How late reminders fire and how long arming the stored reminders takes at launch:
// - 20 reminders spread over 10 s, fired by the reminders controller with its real timers and
//   its fired-reminders window: median and worst lateness, beside bare precise Qt timers
//   armed for the same dates;
// - arming 1,000 stored reminders at launch, beside the bare store fetch of the same rows.
// Logging goes to a file, as in the program.
// Usage: WBRemindersBenchmark [runs [arming|lateness]]

#include "WBDateAdditions.h"
#include "WBFakeAudioBackend.h"
#include "WBLibrary.h"
#include "WBLibraryModel.h"
#include "WBManagedObjectContext.h"
#include "WBNoWakePowerEvents.h"
#include "WBNotesModel.h"
#include "WBReminder.h"
#include "WBReminderTimer.h"
#include "WBRemindersController.h"
#include "WBUserDefaults.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Twenty dates over 10,000 ms lie 500 ms apart, and lateness() uses half of that step, 250 ms, to
// keep its bare timers clear of the reminders.
constexpr int kFiredReminders = 20;
constexpr int kSpreadMs = 10000;
constexpr int kStoredReminders = 1000;

double milliseconds(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// Takes its values by copy, so sorting leaves the caller's list in firing order. An even count
// yields the upper of the two middle values: of 20 values it is index 10, the eleventh smallest.
// An empty list gives 0.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Each call builds a new model and library, so a run starts without objects fetched by an earlier
// one. The reminder class is registered before the library takes the model, since the casts to
// WBReminder below rely on it.
std::unique_ptr<WBLibrary> openLibrary()
{
    std::shared_ptr<WBManagedObjectModel> model = WBLibraryModel::make();
    WBNotesModel::useEntityClasses(*model);
    WBReminder::useEntityClass(*model);
    return std::make_unique<WBLibrary>(model);
}

// A timer that notes how late its date it fired before the controller's work begins.
class MeasuredTimer : public WBReminderTimer
{
public:
    // Only a reference to the list is kept, so the list must outlive the timer.
    explicit MeasuredTimer(std::vector<double>& lateness)
        : mLateness(lateness), mTimer(WBReminderTimer::defaultModeTimer())
    {
    }
    void startAt(const QDateTime& date, std::function<void()> fire) override
    {
        // The lateness is noted before fire() runs, so the controller's own work is not counted.
        // It is in whole milliseconds and negative for an early firing: a date of 12:00:00.000
        // fired at 12:00:00.003 adds 3.
        mTimer->startAt(date, [this, date, fire = std::move(fire)] {
            mLateness.push_back(double(date.msecsTo(QDateTime::currentDateTime())));
            fire();
        });
    }
    void stop() override { mTimer->stop(); }

private:
    std::vector<double>& mLateness;
    std::unique_ptr<WBReminderTimer> mTimer;
};

// Holds what the controllers borrow by reference or pointer, so it must outlive every controller
// it makes. The folder is declared first and therefore removed last, after the defaults whose file
// lies in it.
struct Setup
{
    QTemporaryDir folder;
    std::unique_ptr<WBUserDefaults> defaults;
    WBNoWakePowerEvents wakeEvents;
    WBFakeAudioBackend sound;
    QString take;

    Setup()
    {
        // The environment is redirected before the defaults or a library are opened, so they work
        // in the temporary folder.
        qputenv("HOME", folder.path().toUtf8());
        qputenv("XDG_DATA_HOME", (folder.path() + QStringLiteral("/data")).toUtf8());
        qputenv("XDG_MUSIC_DIR", (folder.path() + QStringLiteral("/Music")).toUtf8());
        defaults = std::make_unique<WBUserDefaults>(folder.filePath(QStringLiteral("d.plist")));
        defaults->setObject(QStringLiteral("systemSound"), QStringLiteral("None"));
        take = folder.filePath(QStringLiteral("Take.mov"));
        QFile file(take);
        file.open(QIODevice::WriteOnly);
        file.write(QByteArray(4096, 'x'));
    }
    std::unique_ptr<WBRemindersController> controller(WBLibrary& library,
                                                      WBReminderTimer::Factory timers = {})
    {
        WBRemindersController::Collaborators collaborators{library, *defaults, wakeEvents};
        collaborators.soundBackend = [this] { return &sound; };
        // An empty factory leaves the collaborators' own timers in place, which is how arming()
        // measures; lateness() passes MeasuredTimer instead.
        if (timers)
            collaborators.timers = std::move(timers);
        return std::make_unique<WBRemindersController>(std::move(collaborators));
    }
};

// Starts the controller first and inserts the reminders afterwards, so each is armed as a change
// to a live library. It then runs the event loop until both lists are full or the time is up.
void lateness(Setup& setup)
{
    // Declared before the controller, so it is destroyed after the timers that write to it.
    std::vector<double> late;
    auto library = openLibrary();
    auto controller = setup.controller(
        *library, [&late] { return std::unique_ptr<WBReminderTimer>(new MeasuredTimer(late)); });
    controller->awakeFromNib();
    // The second of lead time leaves room to insert the reminders before the first falls due. The
    // last is due 9.5 s after the first.
    const QDateTime start = QDateTime::currentDateTime().addMSecs(1000);
    std::vector<QDateTime> dates;
    // Multiplying before dividing keeps the steps exact: reminder 3 is due 3 * 10000 / 20 = 1500
    // ms after the start.
    for (int i = 0; i < kFiredReminders; ++i)
        dates.push_back(start.addMSecs(qint64(i) * kSpreadMs / kFiredReminders));
    for (const QDateTime& date : dates) {
        auto* reminder = static_cast<WBReminder*>(
            library->managedObjectContext()->insertNewObject(QStringLiteral("Reminder")));
        reminder->setScheduledDate(date);
        reminder->setPath(setup.take);
    }
    // Bare precise timers for the same dates, in the same event loop but a second later.
    std::vector<double> bare;
    std::vector<std::unique_ptr<QTimer>> bareTimers;
    for (const QDateTime& date : dates) {
        // Halfway between two reminders, so that neither disturbs the other: the reminder at 1500
        // ms has its bare timer at 1750 ms.
        const QDateTime later = date.addMSecs(kSpreadMs / kFiredReminders / 2);
        auto timer = std::make_unique<QTimer>();
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer.get(), &QTimer::timeout, [&bare, later] {
            bare.push_back(double(later.msecsTo(QDateTime::currentDateTime())));
        });
        // The interval is taken from the current time for each timer, so the time spent on setting
        // up earlier ones does not add to its lateness.
        timer->start(int(QDateTime::currentDateTime().msecsTo(later)));
        bareTimers.push_back(std::move(timer));
    }
    // The last bare timer is due about 10.75 s after the dates were chosen, so the limit of 15 s
    // ends the wait only when something fires very late or not at all. The figures then cover just
    // those that fired.
    QElapsedTimer wait;
    wait.start();
    while ((late.size() < dates.size() || bare.size() < dates.size()) &&
           wait.elapsed() < kSpreadMs + 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    std::printf(
        "reminder lateness, %d fired over %d s: median %.1f ms, worst %.1f ms (%zu fired)\n",
        kFiredReminders, kSpreadMs / 1000, median(late),
        late.empty() ? 0 : *std::max_element(late.begin(), late.end()), late.size());
    std::printf("  bare precise timers, same spread:  median %.1f ms, worst %.1f ms\n",
                median(bare), bare.empty() ? 0 : *std::max_element(bare.begin(), bare.end()));
}

void arming(Setup& setup, int runs)
{
    {
        // This library is closed at the end of the block, so the timed runs below read the
        // reminders from the store.
        auto library = openLibrary();
        WBManagedObjectContext* context = library->managedObjectContext();
        const QDateTime now = QDateTime::currentDateTime();
        for (int i = 0; i < kStoredReminders; ++i) {
            auto* reminder =
                static_cast<WBReminder*>(context->insertNewObject(QStringLiteral("Reminder")));
            // From one hour ahead to 17 h 39 min ahead, a minute apart, so none falls due while
            // arming is timed.
            reminder->setScheduledDate(now.addSecs(3600 + i * 60));
            // Every fourth reminder, 250 of the 1,000, gets a nonzero recurrence, so both kinds
            // are armed.
            reminder->setRecurDays(i % 4 == 0 ? 101010 : 0);
            reminder->setPath(setup.take);
        }
        library->save();
    }
    const WBFetchRequest all{QStringLiteral("Reminder"),
                             WBPredicate::keyEquals(QStringLiteral("deleted"), false),
                             {},
                             0};
    std::vector<double> fetch;
    std::vector<double> arm;
    for (int run = 0; run < runs; ++run) {
        {
            auto library = openLibrary();
            // The coordinator is asked for before the clock starts, here and for the controller
            // below, to keep that work out of both figures.
            library->persistentStoreCoordinator();
            QElapsedTimer timer;
            timer.start();
            const int count = int(library->managedObjectContext()->executeFetchRequest(all).size());
            fetch.push_back(milliseconds(timer));
            if (count != kStoredReminders)
                std::fprintf(stdout, "fetched %d rows\n", count);
        }
        {
            // A second library, so that arming does not profit from the rows the fetch has just
            // loaded.
            auto library = openLibrary();
            library->persistentStoreCoordinator();
            auto controller = setup.controller(*library);
            QElapsedTimer timer;
            timer.start();
            controller->awakeFromNib();
            arm.push_back(milliseconds(timer));
            // A count other than 1,000 is printed, since the time would then not be comparable
            // with the fetch.
            if (controller->scheduledReminders().size() != kStoredReminders)
                std::printf("armed %lld\n", qlonglong(controller->scheduledReminders().size()));
        }
    }
    std::printf("arming %d stored reminders at launch: median %.2f ms (%d runs)\n",
                kStoredReminders, median(arm), runs);
    std::printf("  bare fetch of the same rows:        median %.2f ms\n", median(fetch));
}

} // namespace

int main(int argc, char** argv)
{
    // Set before the application is constructed, which is when Qt chooses its platform.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // At least one run: "0" or a word that is no number becomes 1.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    Setup setup;
    // The log goes to a file, as the program's does.
    if (!std::freopen(setup.folder.filePath(QStringLiteral("log")).toLocal8Bit().constData(), "w",
                      stderr))
        return 1;
    const QByteArray only = argc > 2 ? QByteArray(argv[2]) : QByteArray();
    // Arming goes first and leaves its reminders in the store that lateness() opens next; they are
    // due an hour or more after they were stored. A name other than these two runs neither.
    if (only.isEmpty() || only == "arming")
        arming(setup, runs);
    if (only.isEmpty() || only == "lateness")
        lateness(setup);
    return 0;
}
