// The launch's steps in their order: the engine's checks end it with their alert; the recorder is
// shown (or not, with "-S") and the rest follows its first frame, once; "-f" brings a window to
// the front.

#include "WBLaunch.h"
#include "WBAlertPresenter.h"
#include "WBCrashReporter.h"
#include "WBEffectUnitFactory.h"
#include "WBFakeAudioBackend.h"
#include "WBLibrary.h"
#include "WBQuitPath.h"
#include "WBRecordingManager.h"
#include "WBTestHome.h"
#include "WBTestLibrary.h"
#include "WBTimersDue.h"
#include "WBUpdater.h"
#include "WBUserDefaults.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

// An update framework as the launch uses it: it counts the checks asked for.
class CountingUpdater : public WBUpdater
{
public:
    void checkForUpdatesInBackground() override { ++checks; }
    void announceRelaunch() { emit willRelaunch(); }
    int checks = 0;
};

// Effects are not what the launch is about: every unit fails to load, and is skipped.
class NoEffects : public WBEffectUnitFactory
{
public:
    std::unique_ptr<WBEffectUnit> create(const WBEffectPreset&, QString*) override
    {
        return nullptr;
    }
};

class WBLaunchTest : public testing::Test
{
protected:
    WBLaunchTest()
    {
        WBAlertPresenter::setPresenter([this](const WBAlert& alert) {
            alerts.push_back(alert);
            events << QStringLiteral("alert ") + alert.title;
            return 0;
        });
        backend.setDevices({{QStringLiteral("mic"), QStringLiteral("Microphone"), true, false},
                            {QStringLiteral("out"), QStringLiteral("Speakers"), false, true}});
        backend.setDefaultSource(QStringLiteral("mic"));
        backend.setDefaultSink(QStringLiteral("out"));
    }
    ~WBLaunchTest() override { WBAlertPresenter::setPresenter({}); }

    WBLaunch& make(const WBCommandLine& options, WBAudioBackend* engineBackend)
    {
        engine = std::make_unique<WBRecordingManager>(engineBackend, factory, defaults, QString());
        WBLaunch::Steps steps{[this] { return engine.get(); },
                              [this] {
                                  events << QStringLiteral("build");
                                  return menuApp;
                              },
                              [this] { events << QStringLiteral("make recorder"); },
                              [this] {
                                  events << QStringLiteral("show recorder");
                                  recorder.show();
                                  return &recorder;
                              },
                              [this] {
                                  events << QStringLiteral("recorder window");
                                  return &recorder;
                              },
                              [this] {
                                  events << QStringLiteral("complete");
                                  if (duringComplete)
                                      duringComplete();
                              },
                              [this] { events << QStringLiteral("finish"); },
                              [this](const QString& url) { events << url; }};
        launch = std::make_unique<WBLaunch>(WBLaunch::Collaborators{
            options, *library, quit, crashReporter, updater, defaults, std::move(steps)});
        QObject::connect(launch.get(), &WBLaunch::completed,
                         [this] { events << QStringLiteral("completed"); });
        return *launch;
    }
    WBLaunch& make(const WBCommandLine& options = {}) { return make(options, &backend); }

    // The steps before the event loop, as the run takes them.
    void launchUpToTheEventLoop(WBLaunch& launch)
    {
        ASSERT_TRUE(launch.init());
        launch.awakeFromNib();
        launch.applicationDidFinishLaunching();
    }

    WBTestHome home;
    WBUserDefaults defaults{home.file(QStringLiteral("settings.plist"))};
    WBFakeAudioBackend backend;
    NoEffects factory;
    std::unique_ptr<WBRecordingManager> engine;
    std::unique_ptr<WBLibrary> library = WBMakeTestLibrary();
    WBQuitPath quit{{*library, {}, {}}};
    WBCrashReporter crashReporter{defaults,
                                  {home.file(QStringLiteral("crashes")),
                                   {QStringLiteral("warblet.crash.log")},
                                   home.file(QStringLiteral("warblet.log"))}};
    CountingUpdater updater;
    QWidget recorder;
    bool menuApp = false;
    std::function<void()> duringComplete;
    QStringList events;
    std::vector<WBAlert> alerts;
    std::unique_ptr<WBLaunch> launch;
};

struct EngineCheck
{
    const char* name;
    bool reachable;
    bool devices;
    const char* title;
    QStringList buttons;
};

class WBLaunchEngineCheckTest : public WBLaunchTest, public testing::WithParamInterface<EngineCheck>
{
};

TEST_P(WBLaunchEngineCheckTest, EndsTheLaunchWithItsAlertBeforeAnythingIsBuilt)
{
    const EngineCheck& check = GetParam();
    backend.setReachable(check.reachable);
    if (!check.devices)
        backend.setDevices({});
    WBLaunch& launch = make({}, &backend);
    EXPECT_FALSE(launch.init());
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, QString::fromLatin1(check.title));
    EXPECT_EQ(alerts[0].buttons, check.buttons);
    EXPECT_TRUE(alerts[0].critical);
    // Nothing was built, so nothing can be completed.
    launch.completeLaunch();
    EXPECT_FALSE(launch.isComplete());
    EXPECT_EQ(events, QStringList{QStringLiteral("alert ") + QString::fromLatin1(check.title)});
}

INSTANTIATE_TEST_SUITE_P(
    Checks, WBLaunchEngineCheckTest,
    testing::Values(
        EngineCheck{"NoSoundServer", false, true, "Could Not Create Audio Channel", {}},
        EngineCheck{
            "NoRecordingDevice", true, false, "No Recording Devices", {QStringLiteral("Quit")}}),
    [](const testing::TestParamInfo<EngineCheck>& info) { return info.param.name; });

TEST_F(WBLaunchTest, TheRecorderComesFirstAndTheRestFollowsItsFirstFrameOnce)
{
    WBLaunch& launch = make();
    launchUpToTheEventLoop(launch);
    EXPECT_FALSE(launch.isMenuApp());
    EXPECT_TRUE(launch.launchTime().isValid());
    EXPECT_EQ(events, (QStringList{"build", "make recorder", "show recorder"}));
    EXPECT_FALSE(launch.isComplete());

    ASSERT_TRUE(QTest::qWaitFor([&] { return launch.isComplete(); }));
    EXPECT_EQ(events, (QStringList{"build", "make recorder", "show recorder", "complete", "finish",
                                   "completed"}));
    // The other way there (the fallback a second on) and any later request change nothing.
    ASSERT_TRUE(WBWaitForTimersDue(1000));
    launch.completeLaunch();
    EXPECT_EQ(events.count(QStringLiteral("complete")), 1);
    // The crash check ran: a first launch stores the date it starts looking from.
    EXPECT_TRUE(
        defaults.objectForKey(QLatin1String(WBCrashReporter::kLastCrashReportDateKey)).isValid());
}

TEST_F(WBLaunchTest, WithoutTheRecorderTheRestComesAtTheNextTurnOfTheLoop)
{
    menuApp = true;
    WBLaunch& launch = make({false, false});
    launchUpToTheEventLoop(launch);
    EXPECT_TRUE(launch.isMenuApp());
    EXPECT_EQ(events, (QStringList{"build", "make recorder"}));
    QCoreApplication::processEvents();
    EXPECT_TRUE(launch.isComplete());
    EXPECT_EQ(events, (QStringList{"build", "make recorder", "complete", "finish", "completed"}));
    EXPECT_FALSE(recorder.isVisible());
}

TEST_F(WBLaunchTest, InTheTaskbarModeWithoutItsWindowTheRecorderWaitsMinimized)
{
    WBLaunch& launch = make({false, true});
    launchUpToTheEventLoop(launch);
    EXPECT_EQ(events, (QStringList{"build", "make recorder", "recorder window"}));
    EXPECT_TRUE(recorder.isVisible());
    EXPECT_TRUE(recorder.isMinimized());
    // Nothing waits for a first frame, which a minimized window does not get.
    QCoreApplication::processEvents();
    EXPECT_TRUE(launch.isComplete());
    EXPECT_TRUE(recorder.isMinimized());
}

TEST_F(WBLaunchTest, WhatNeedsTheLaunchCompletesItAtOnceButNotAfterAQuit)
{
    WBLaunch& launch = make();
    launch.completeLaunch();
    EXPECT_FALSE(launch.isComplete()) << "nothing to complete before the build";
    ASSERT_TRUE(launch.init());
    launch.awakeFromNib();
    // A D-Bus call before the recorder's first frame.
    launch.completeLaunch();
    EXPECT_TRUE(launch.isComplete());
    EXPECT_EQ(events, (QStringList{"build", "complete", "finish", "completed"}));

    // A quit decided between the steps leaves nothing more to start.
    events.clear();
    WBLaunch& second = make();
    ASSERT_TRUE(second.init());
    quit.setSkipReminderExistsMsg(true);
    quit.quitApplication();
    EXPECT_TRUE(second.shouldEndLaunch());
    second.completeLaunch();
    EXPECT_FALSE(second.isComplete());
    EXPECT_EQ(events, QStringList{"build"});
}

TEST_F(WBLaunchTest, WhatActsIsHeldWhileAStepRunsAndNamesTheStepsWindow)
{
    WBLaunch& launch = make({false, false});
    ASSERT_TRUE(launch.init());
    launch.awakeFromNib();
    EXPECT_EQ(launch.heldBy(), QString()) << "before the main loop, with no window up";
    ASSERT_FALSE(launch.shouldEndLaunch(true));
    EXPECT_EQ(launch.heldBy(), std::nullopt);

    // An alert of the last steps holds what acts while it is up, and only then.
    std::optional<QString> held;
    duringComplete = [&] {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Could Not Setup Awake From Sleep"),
                        QString());
        QTimer::singleShot(0, &box, [&] {
            held = launch.heldBy();
            box.reject();
        });
        box.exec();
    };
    launch.completeLaunch();
    EXPECT_EQ(held, QStringLiteral("Could Not Setup Awake From Sleep"));
    EXPECT_EQ(launch.heldBy(), std::nullopt);
}

TEST_F(WBLaunchTest, OnlyWithTheFrontOptionIsAWindowBroughtToTheFront)
{
    QWidget other;
    recorder.show();
    other.show();
    for (const bool front : {false, true}) {
        SCOPED_TRACE(front ? "-f" : "no -f");
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &other; }));
        WBLaunch& launch = make({true, front});
        launch.activateIfNeeded(&recorder);
        ASSERT_TRUE(WBWaitForTimersDue(0));
        EXPECT_EQ(QApplication::activeWindow(), front ? &recorder : &other);
    }
}

// A quit over the bus or by a signal while a launch alert is up: the alert closes as its cancel
// would, and the quit is decided at the end of the step, with the quit's own questions shown.
TEST_F(WBLaunchTest, AQuitDuringTheEnginesAlertClosesItAndEndsTheLaunchAtTheStepsEnd)
{
    WBAlertPresenter::setPresenter({});
    backend.setReachable(false);
    WBLaunch& launch = make({}, &backend);
    QTimer::singleShot(0, [this] {
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget(); }, 10000));
        quit.setSkipReminderExistsMsg(true);
        quit.quitApplication();
    });
    EXPECT_FALSE(launch.init());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(WBAlertPresenter::isClosingAlerts());
    EXPECT_TRUE(launch.shouldEndLaunch(true));
    EXPECT_FALSE(WBAlertPresenter::isClosingAlerts());
}

// The quit's own question (a failed save, the reminders) is the user's to answer: a quit asked
// for meanwhile, as SIGTERM asks, waits for the answer and is decided after it.
TEST_F(WBLaunchTest, AQuitDuringTheQuitsOwnQuestionWaitsForItsAnswer)
{
    WBAlertPresenter::setPresenter({});
    WBLaunch& launch = make();
    ASSERT_TRUE(launch.init());
    quit.setQuitReminders({[] { return true; }, {}});
    // From a menu: the reminders are asked about.
    quit.quitApplication();
    bool stayed = false;
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget(); }, 10000));
        auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(question, nullptr);
        quit.setSkipReminderExistsMsg(true);
        quit.quitApplication();
        ASSERT_TRUE(WBWaitForTimersDue(0));
        stayed = question->isVisible() && !WBAlertPresenter::isClosingAlerts();
        for (QAbstractButton* button : question->buttons())
            if (button->text() == QLatin1String("Cancel"))
                button->click();
    });
    EXPECT_TRUE(launch.shouldEndLaunch());
    EXPECT_TRUE(stayed) << "the question was closed for the second quit";
}

TEST_F(WBLaunchTest, AQuitDuringTheLastStepsAlertsClosesThemAndSkipsTheCrashReport)
{
    WBAlertPresenter::setPresenter({});
    // A crash to report, which the quit is not to wait for.
    defaults.setObject(QLatin1String(WBCrashReporter::kLastCrashReportDateKey), 100.0);
    QDir().mkpath(home.file(QStringLiteral("crashes")));
    QFile log(home.file(QStringLiteral("crashes/warblet.crash.log")));
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    log.write("Signal: SIGSEGV\n");
    log.close();
    QStringList answers;
    duringComplete = [&] {
        QTimer::singleShot(0, [this] {
            ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget(); }, 10000));
            quit.setSkipReminderExistsMsg(true);
            quit.quitApplication();
        });
        const WBAlert alert{QStringLiteral("Authorization Request for Awake From Sleep Cancelled"),
                            QString(),
                            {QStringLiteral("Try Again"), QStringLiteral("Cancel")},
                            true,
                            nullptr};
        answers << QString::number(WBAlertPresenter::runModal(alert));
        // Asked again meanwhile: answered at once, not shown.
        answers << QString::number(WBAlertPresenter::runModal(alert));
    };
    WBLaunch& launch = make({false, false});
    ASSERT_TRUE(launch.init());
    launch.awakeFromNib();
    launch.completeLaunch();
    EXPECT_EQ(answers, (QStringList{"1", "1"}));
    EXPECT_EQ(events, (QStringList{"build", "complete", "finish", "completed"}));
    EXPECT_TRUE(quit.hasTerminated());
    EXPECT_FALSE(WBAlertPresenter::isClosingAlerts());
    EXPECT_EQ(defaults.doubleForKey(QLatin1String(WBCrashReporter::kLastCrashReportDateKey)), 100.0)
        << "the crash is offered at the next launch";
}

// The update gate: the setting is read when the launch completes, and the check it asks for
// goes to the updater; an update that relaunches quits without the reminders question.
struct UpdateGate
{
    const char* name;
    QVariant userValue; // none: the registered YES
    int checks;
};

class WBLaunchUpdateTest : public WBLaunchTest, public testing::WithParamInterface<UpdateGate>
{
};

TEST_P(WBLaunchUpdateTest, TheSettingDecidesWhetherTheUpdaterChecksAtTheEndOfTheLaunch)
{
    defaults.registerDefaults({{QStringLiteral("checkUpdateAtStartup"), true}});
    defaults.setObject(QStringLiteral("checkUpdateAtStartup"), GetParam().userValue);
    WBLaunch& launch = make({false, false});
    ASSERT_TRUE(launch.init());
    launch.awakeFromNib();
    launch.applicationDidFinishLaunching();
    EXPECT_EQ(updater.checks, 0) << "checked before the launch was over";
    ASSERT_TRUE(QTest::qWaitFor([&] { return launch.isComplete(); }));
    EXPECT_EQ(updater.checks, GetParam().checks);
    launch.completeLaunch();
    EXPECT_EQ(updater.checks, GetParam().checks);
}

INSTANTIATE_TEST_SUITE_P(Settings, WBLaunchUpdateTest,
                         testing::Values(UpdateGate{"Registered", QVariant(), 1},
                                         UpdateGate{"TurnedOff", false, 0},
                                         UpdateGate{"TurnedOn", true, 1}),
                         [](const testing::TestParamInfo<UpdateGate>& info) {
                             return info.param.name;
                         });

TEST_F(WBLaunchTest, AnUpdatesRelaunchQuitsWithoutTheRemindersQuestion)
{
    make();
    EXPECT_FALSE(quit.skipReminderExistsMsg());
    updater.announceRelaunch();
    EXPECT_TRUE(quit.skipReminderExistsMsg());
}

} // namespace
