// The recorder window on the capture engine over the scripted sound server.

#include "WBRecordWindowFixture.h"

#include "WBEffectsMatrix.h"
#include "WBGenderWindowController.h"
#include "WBMainWindow.h"
#include "WBMediaProbe.h"
#include "WBMovie.h"
#include "WBMovieAdditions.h"
#include "WBPropertyList.h"
#include "WBSmallDisk.h"
#include "WBTimersDue.h"

extern "C" {
#include <libavutil/error.h>
}

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// The situations in which buttons, menu and progress area must agree. reach() brings a freshly
// loaded window into each of them.
enum class WindowState
{
    Empty,
    Recording,
    Paused,
    Ready,
    Playing
};

// What the window must show in one state: the images of both buttons, the titles of both menu
// items, the view in the progress area and whether effects can be chosen.
struct StateCase
{
    const char* name;
    WindowState state;
    const char* recordImage;
    const char* playImage;
    const char* recordItem;
    const char* playItem;
    // True for the level bar in the progress area, false for the control with the playback slider.
    bool levelBar;
    bool effectsEnabled;
};

class WBRecordWindowStates : public WBRecordWindowFixture,
                             public testing::WithParamInterface<StateCase>
{
protected:
    // Uses the two buttons, as a user would, and expects an empty window. The first starts and
    // ends a take; the second pauses while recording and plays once a take is there, which is why
    // Paused and Playing end with the same press.
    void reach(WindowState state)
    {
        switch (state) {
        case WindowState::Empty:
            break;
        case WindowState::Recording:
            controller->firstButtonPressed(nullptr);
            break;
        case WindowState::Paused:
            controller->firstButtonPressed(nullptr);
            controller->secondButtonPressed(nullptr);
            break;
        case WindowState::Ready:
            recordTake();
            break;
        case WindowState::Playing:
            recordTake();
            controller->secondButtonPressed(nullptr);
            break;
        }
    }
};

TEST_P(WBRecordWindowStates, ShowsTheStateEverywhere)
{
    const StateCase& c = GetParam();
    load();
    // Puts the images into their active "_n" form first, whether or not the test process is the
    // active application.
    controller->applicationDidBecomeActive();
    reach(c.state);
    EXPECT_EQ(controller->recordButton()->imageName(), QString::fromLatin1(c.recordImage));
    EXPECT_EQ(controller->playButton()->imageName(), QString::fromLatin1(c.playImage));
    EXPECT_EQ(controller->recordButton()->alternateImageName(),
              QString::fromLatin1(c.recordImage).replace("_n", "_p"));
    EXPECT_EQ(menu->itemWithTag(WBRecorderMenu::kRecordItemTag)->text(),
              QString::fromLatin1(c.recordItem));
    EXPECT_EQ(menu->itemWithTag(WBRecorderMenu::kPlayItemTag)->text(),
              QString::fromLatin1(c.playItem));
    QWidget* expected = c.levelBar ? static_cast<QWidget*>(controller->recordingLevelView())
                                   : controller->progressControl();
    EXPECT_EQ(controller->progressView()->contentView(), expected);
    EXPECT_EQ(controller->effectsMatrix()->isEnabled(), c.effectsEnabled);

    // The inactive application swaps in the "_i" images, never for the record group.
    controller->applicationDidResignActive();
    EXPECT_EQ(controller->playButton()->imageName(),
              QString::fromLatin1(c.playImage).replace("_n", "_i"));
    // Chosen by the start of the name: "stop_n" has to become "stop_i", while "record_n" keeps its
    // ending. So the same button changes with the application during a take but not between takes.
    EXPECT_TRUE(controller->recordButton()->imageName().endsWith(
        QString::fromLatin1(c.recordImage).startsWith("record") ? "_n" : "_i"));
}

// Empty and Ready differ only in the progress area: the level bar before the first take, the
// slider after one. Playing is the one state that locks the effects.
INSTANTIATE_TEST_SUITE_P(
    Table, WBRecordWindowStates,
    testing::Values(StateCase{"Empty", WindowState::Empty, "record_n", "play_n", "Start Recording",
                              "Play", true, true},
                    StateCase{"Recording", WindowState::Recording, "stop_n", "pause_n",
                              "Stop Recording", "Pause Recording", true, true},
                    StateCase{"Paused", WindowState::Paused, "stop_n", "pause_n", "Stop Recording",
                              "Unpause Recording", true, true},
                    StateCase{"Ready", WindowState::Ready, "record_n", "play_n", "Start Recording",
                              "Play", false, true},
                    StateCase{"Playing", WindowState::Playing, "record_n", "pause_n",
                              "Start Recording", "Pause Playback", false, false}),
    [](const testing::TestParamInfo<StateCase>& info) { return std::string(info.param.name); });

using WBRecordWindow = WBRecordWindowFixture;

TEST_F(WBRecordWindow, ElapsedTimeCountsOnlyTheRecordedStretches)
{
    load();
    controller->firstButtonPressed(nullptr);
    // The clock is moved by hand, and the field is brought up to date by a level notification.
    // Each step of time therefore needs a postLevel() before the field is read.
    now += 2;
    postLevel();
    EXPECT_DOUBLE_EQ(controller->timeFieldValue(), 2.0);
    controller->secondButtonPressed(nullptr); // pause
    now += 3;
    postLevel(); // ignored while paused
    EXPECT_DOUBLE_EQ(controller->timeFieldValue(), 2.0);
    controller->secondButtonPressed(nullptr); // resume
    now += 1;
    postLevel();
    EXPECT_DOUBLE_EQ(controller->timeFieldValue(), 3.0);
    EXPECT_EQ(controller->intervals().intervals(), (QList<double>{2.0, 1.0}));
    controller->firstButtonPressed(nullptr);
    // Stopping sets the field back to 0, but the intervals keep the take's length, 2 + 1 = 3,
    // without the pause of 3 seconds.
    EXPECT_DOUBLE_EQ(controller->timeFieldValue(), 0.0);
    EXPECT_DOUBLE_EQ(controller->intervals().duration(), 3.0);
}

TEST_F(WBRecordWindow, TheGenderSheetsTimeDoesNotCount)
{
    load();
    controller->firstButtonPressed(nullptr);
    now += 2;
    // The voice question has not been answered in these settings, so choosing an effect during the
    // take opens the sheet. Selecting the cell alone is not enough; selectEffect() then acts on
    // the matrix's selection.
    controller->effectsMatrix()->selectCellWithTag(0);
    controller->selectEffect(controller->effectsMatrix());
    ASSERT_TRUE(engine->isPaused()) << "the sheet pauses the recording";
    auto* sheet = controller->window()->findChild<WBGenderWindowController*>();
    ASSERT_NE(sheet, nullptr);
    // Time spent in the sheet, which must be left out: 2 + 1 = 3 seconds, not 33.
    now += 30;
    sheet->selectGender(WBGenderWindowController::kFemaleVoice);
    EXPECT_FALSE(engine->isPaused());
    now += 1;
    postLevel();
    EXPECT_DOUBLE_EQ(controller->timeFieldValue(), 3.0);
    // The effect picked before the question came up must survive it and reach both the engine and
    // the settings.
    EXPECT_EQ(engine->selectedEffect(), 0);
    EXPECT_EQ(defaults().integerForKey("selectedEffect"), 0);
}

TEST_F(WBRecordWindow, AnsweredGenderAsksNoMore)
{
    defaults().setObject("genderSelected", true);
    load();
    controller->firstButtonPressed(nullptr);
    // "No Effect" is at index 0, so an effect's tag is one less than its index in the menu.
    controller->selectEffect(menu->itemWithTitle("Effects")->menu()->actions().at(2)); // tag 1
    EXPECT_FALSE(engine->isPaused());
    EXPECT_EQ(controller->window()->findChild<WBGenderWindowController*>(), nullptr);
    EXPECT_EQ(controller->effectsMatrix()->selectedTag(), 1);
}

TEST_F(WBRecordWindow, EffectSelectionReachesMenuEngineDefaultsAndMatrix)
{
    defaults().setObject("genderSelected", true);
    load();
    QMenu* effects = menu->itemWithTitle("Effects")->menu();
    // First launch: no effect, the "No Effect" item and cell selected.
    EXPECT_TRUE(effects->actions().at(0)->isChecked());
    EXPECT_EQ(controller->effectsMatrix()->selectedTag(), -1);
    controller->selectEffectWithTag(4);
    // Goes through all items, so the old mark on "No Effect" has to be gone as well as the new one
    // set.
    for (QAction* item : effects->actions())
        EXPECT_EQ(item->isChecked(), item->data().toInt() == 4) << item->text().toStdString();
    EXPECT_EQ(engine->selectedEffect(), 4);
    EXPECT_EQ(defaults().integerForKey("selectedEffect"), 4);
    EXPECT_EQ(controller->effectsMatrix()->selectedTag(), 4);
}

TEST_F(WBRecordWindow, RecordingGoesToItsOwnPrivateFolderAndBecomesTheCurrentFile)
{
    load();
    const QString before = currentFile.currentFilepath();
    recordTake();
    const QString path = controller->recordingPath();
    EXPECT_NE(path, before);
    EXPECT_EQ(currentFile.currentFilepath(), path);
    // The temporary path is escaped, since it may hold characters that mean something in an
    // expression. It is followed by a folder named "WL-" and an upper-case UUID, then a file name
    // of eight digits, a dash and nine digits.
    static const QRegularExpression shape(
        QStringLiteral("^%1/WL-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}/"
                       "\\d{8}-\\d{9}\\.mov$")
            .arg(QRegularExpression::escape(QDir::tempPath())));
    EXPECT_TRUE(shape.match(path).hasMatch()) << path.toStdString();
    // The word struct is required, because stat also names the function; the empty braces set the
    // fields to zero.
    struct stat info
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(path).path()).constData(), &info), 0);
    // The mask removes the file type bits. 0700 leaves the owner full access and gives group and
    // others none.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_GT(WBMovieAdditions::durationInSeconds(*controller->currentMovie()), 0.5);
    EXPECT_TRUE(controller->hasRecording());

    // The next recording has a folder of its own.
    controller->firstButtonPressed(nullptr);
    // The path changes when a recording starts, so the new folder can be compared while the take
    // is still running.
    EXPECT_NE(QFileInfo(controller->recordingPath()).path(), QFileInfo(path).path());
    controller->firstButtonPressed(nullptr);
}

TEST_F(WBRecordWindow, AFailedStartLeavesPathAndStateAsTheyWere)
{
    load();
    recordTake();
    const QString path = controller->recordingPath();
    const QList<double> intervals = controller->intervals().intervals();
    int started = 0;
    QObject observer;
    WBNotificationCenter::defaultCenter().addObserver(
        &observer, QString::fromLatin1(kWBDidStartRecordingNotification), nullptr,
        [&started](const WBNotification&) { ++started; });
    // The first take's folder is among these already, so the check below compares two counts and
    // does not expect none.
    const int entriesBefore = int(QDir(QDir::tempPath()).entryList({"WL-*"}, QDir::Dirs).size());

    // Comes after the good take, so the refusal meets the second start and there is an earlier
    // state to keep.
    backend.failNextCapture(WBFakeAudioBackend::kErrorRefused);
    controller->firstButtonPressed(nullptr);

    EXPECT_FALSE(engine->isRecording());
    EXPECT_EQ(started, 0);
    // ASSERT rather than EXPECT, because front() on an empty list is undefined and the test has to
    // stop here.
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.front().title, "Could Not Start Recording");
    EXPECT_EQ(currentFile.currentFilepath(), path);
    EXPECT_EQ(controller->recordingPath(), path);
    EXPECT_EQ(controller->intervals().intervals(), intervals);
    EXPECT_NE(controller->currentMovie(), nullptr) << "the last take stays loaded";
    EXPECT_EQ(controller->recordButton()->imageName(), "record_n");
    EXPECT_EQ(int(QDir(QDir::tempPath()).entryList({"WL-*"}, QDir::Dirs).size()), entriesBefore)
        << "no empty folder is left behind";
}

TEST_F(WBRecordWindow, ATakeThatGotNoSoundGivesBackTheTakeItFollowedAndSaysWhy)
{
    load();
    const QString before = currentFile.currentFilepath();
    const int foldersBefore = int(QDir(QDir::tempPath()).entryList({"WL-*"}, QDir::Dirs).size());
    // The first take of the window: stopped before any sound, the window is empty again.
    controller->firstButtonPressed(nullptr);
    // No sound is delivered between the two presses, so the take ends without a single sample.
    controller->firstButtonPressed(nullptr);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.front().title, "Nothing Was Recorded");
    EXPECT_EQ(currentFile.currentFilepath(), before);
    EXPECT_FALSE(controller->hasRecording());
    EXPECT_EQ(controller->currentMovie(), nullptr);
    EXPECT_FALSE(controller->playButton()->isEnabled());
    EXPECT_EQ(controller->validateMenuItem(menu->itemWithTitle("Save As...")), false);

    // After a take: that take stays the one to play and act on.
    recordTake(1.0);
    const QString take = controller->recordingPath();
    alerts.clear();
    controller->firstButtonPressed(nullptr);
    controller->firstButtonPressed(nullptr);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.front().title, "Nothing Was Recorded");
    EXPECT_EQ(currentFile.currentFilepath(), take);
    EXPECT_EQ(controller->recordingPath(), take);
    EXPECT_TRUE(controller->hasRecording());
    ASSERT_NE(controller->currentMovie(), nullptr);
    // The earlier take must be open again with its own length, so the silent one has left no trace
    // in movie or slider.
    EXPECT_NEAR(WBMovieAdditions::durationInSeconds(*controller->currentMovie()), 1.0, 0.1);
    EXPECT_NEAR(controller->progressSlider()->totalTime(), 1.0, 0.1);
    EXPECT_EQ(controller->progressView()->contentView(), controller->progressControl());
    EXPECT_TRUE(controller->playButton()->isEnabled());
    // Three takes were started. The two silent ones must have removed their folders, which leaves
    // one more than before.
    EXPECT_EQ(int(QDir(QDir::tempPath()).entryList({"WL-*"}, QDir::Dirs).size()), foldersBefore + 1)
        << "only the take that holds sound keeps its folder";
}

TEST_F(WBRecordWindow, AnEffectThatCannotBeMadeIsToldOnTheWindowWhileTheTakeGoesOn)
{
    const QString effects = home.file("effects.plist");
    // A list with one preset, whose plug-in is not installed, so that building the effect for the
    // take has to fail.
    ASSERT_TRUE(WBPropertyList::writeFile(
        effects, QVariantList{QVariantMap{
                     {"presets", QVariantList{QVariantMap{
                                     {"type", WBEffectPreset::kEffectType},
                                     {"plugin", "http://example.org/warblet-absent"}}}}}}));
    // Replaced before load(), so that the window works with this engine and its effects list, not
    // with the fixture's.
    engine = std::make_unique<WBRecordingManager>(&backend, factory, defaults(), effects);
    defaults().setObject("selectedEffect", 0);
    load();
    controller->firstButtonPressed(nullptr);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.front().title, "Voice Effect Not Available");
    EXPECT_EQ(alerts.front().message, "The plug-in http://example.org/warblet-absent is not "
                                      "installed.\nThe take is recorded without it.");
    EXPECT_EQ(alerts.front().window, controller->window());
    EXPECT_TRUE(engine->isRecording());
    EXPECT_TRUE(controller->recordButton()->imageName().startsWith("stop_"));
    // 22050 samples make one second here, which the length below confirms: the take went on in
    // full without the effect.
    backend.deliverSine(440, 0.5f, 22050);
    controller->firstButtonPressed(nullptr);
    ASSERT_NE(controller->currentMovie(), nullptr);
    EXPECT_NEAR(WBMovieAdditions::durationInSeconds(*controller->currentMovie()), 1.0, 0.1);

    // Once a run: the next take says nothing.
    alerts.clear();
    recordTake();
    EXPECT_TRUE(alerts.isEmpty());
}

TEST_F(WBRecordWindow, AFailedFirstStartLeavesTheWindowEmpty)
{
    load();
    const QString before = currentFile.currentFilepath();
    // No take exists yet, so there is nothing to go back to. The recording path stays empty and
    // play stays disabled, while the current file keeps the path it had before.
    backend.failNextCapture(WBFakeAudioBackend::kErrorRefused);
    controller->firstButtonPressed(nullptr);
    EXPECT_FALSE(controller->hasRecording());
    EXPECT_FALSE(controller->playButton()->isEnabled());
    EXPECT_EQ(currentFile.currentFilepath(), before);
    EXPECT_TRUE(controller->recordingPath().isEmpty());
    EXPECT_EQ(controller->validateMenuItem(menu->itemWithTag(WBRecorderMenu::kPlayItemTag)), false);
}

TEST_F(WBRecordWindow, MenuItemsAreValidatedWhenTheirMenuOpens)
{
    load();
    QAction* play = menu->itemWithTag(WBRecorderMenu::kPlayItemTag);
    QAction* save = menu->itemWithTitle("Save As...");
    QAction* effect = menu->itemWithTitle("Effects")->menu()->actions().at(3);
    // Enabled states are worked out when a menu opens, so they are out of date until this has run.
    // It is called once before and once after the take for that reason.
    auto validateAll = [&] {
        for (QMenu* top : menu->menus())
            menu->validate(top);
        // The Effects menu hangs inside another one and opens on its own, so it gets its own call.
        menu->validate(menu->itemWithTitle("Effects")->menu());
    };
    validateAll();
    EXPECT_FALSE(play->isEnabled());
    EXPECT_FALSE(save->isEnabled());
    EXPECT_TRUE(effect->isEnabled());

    recordTake();
    controller->secondButtonPressed(nullptr); // plays
    validateAll();
    EXPECT_TRUE(play->isEnabled());
    EXPECT_TRUE(save->isEnabled());
    EXPECT_FALSE(effect->isEnabled()) << "no effect change during playback";
}

TEST_F(WBRecordWindow, MenuItemsReachTheController)
{
    load();
    // The same two items change meaning with the state: the record item starts and later stops,
    // and the play item pauses as long as a recording runs.
    menu->perform(menu->itemWithTag(WBRecorderMenu::kRecordItemTag));
    EXPECT_TRUE(engine->isRecording());
    menu->perform(menu->itemWithTag(WBRecorderMenu::kPlayItemTag));
    EXPECT_TRUE(engine->isPaused());
    menu->perform(menu->itemWithTag(WBRecorderMenu::kRecordItemTag));
    EXPECT_FALSE(engine->isRecording());
}

TEST_F(WBRecordWindow, PlaybackRunsTheTimerAndEndsIntoReady)
{
    load();
    recordTake(0.5);
    controller->secondButtonPressed(nullptr);
    EXPECT_TRUE(controller->isPlaybackTimerRunning());
    EXPECT_FALSE(controller->effectsMatrix()->isEnabled());
    // The fake server plays what is pulled from it.
    for (int i = 0; i < 20; ++i)
        backend.pull(1024);
    // The end is noticed by a timer, which needs the event loop, so the test waits for it and
    // gives up after 10 seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !controller->isPlaybackTimerRunning(); }, 10000));
    EXPECT_TRUE(controller->effectsMatrix()->isEnabled());
    EXPECT_EQ(controller->playButton()->imageName(), "play_n");
}

TEST_F(WBRecordWindow, APlaybackThatLosesItsServerStopsAndSaysWhy)
{
    load();
    recordTake(1.0);
    alerts.clear();
    controller->secondButtonPressed(nullptr);
    ASSERT_TRUE(controller->isPlaybackTimerRunning());
    // One pull first, so that the playback is under way when the connection goes.
    backend.pull(1024);
    backend.dropConnection();
    // The loss is reported through the event loop, not inside dropConnection(), hence the wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !alerts.isEmpty(); }, 10000));
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.front().title, "Problem Playing");
    EXPECT_FALSE(alerts.front().message.isEmpty());
    EXPECT_FALSE(controller->isPlaybackTimerRunning());
    EXPECT_EQ(controller->playButton()->imageName(), "play_n");
    EXPECT_NE(controller->currentMovie(), nullptr) << "the take stays";
    // The next press plays again on a new connection.
    alerts.clear();
    controller->secondButtonPressed(nullptr);
    EXPECT_TRUE(controller->isPlaybackTimerRunning());
    EXPECT_TRUE(alerts.isEmpty());
}

TEST_F(WBRecordWindow, SliderSeeksTheTake)
{
    load();
    recordTake(1.0);
    EXPECT_NEAR(controller->progressSlider()->totalTime(), 1.0, 0.1);
    // The movie may land slightly beside the wanted time, so it gets a tolerance; the field shows
    // the second that was asked for, exactly.
    controller->timeSliderCellGotoSecond(controller->progressSlider(), 0.5);
    EXPECT_NEAR(WBMovieAdditions::currentTimeInSeconds(*controller->currentMovie()), 0.5, 0.01);
    EXPECT_DOUBLE_EQ(controller->timeFieldValue(), 0.5);
}

TEST_F(WBRecordWindow, PlayOrPauseDuringARecordingStopsItAndPlaysTheTake)
{
    load();
    controller->firstButtonPressed(nullptr);
    backend.deliverSine(440, 0.5f, 22050);
    // Differs from the second button, which would pause here: the recording ends, and the take
    // just made starts to play.
    controller->playOrPause(nullptr);
    EXPECT_FALSE(engine->isRecording());
    ASSERT_NE(controller->currentMovie(), nullptr);
    EXPECT_TRUE(WBMovieAdditions::isPlaying(*controller->currentMovie()));
    controller->stopRecordingAndPlayback();
    EXPECT_FALSE(WBMovieAdditions::isPlaying(*controller->currentMovie()));
}

TEST_F(WBRecordWindow, ATakeTheEngineEndsOnItsOwnIsTakenIn)
{
    // Puts the window on top during the take; otherwise the last check would hold without the
    // controller doing anything.
    defaults().setObject("alwaysOnTopWhileRecording", true);
    load();
    controller->firstButtonPressed(nullptr);
    backend.deliverSine(440, 0.5f, 22050);
    // What the engine does when the take cannot be written on.
    engine->stopRecording();
    // No button was pressed, so the controller learns of the end from the engine alone. It still
    // has to load the take, reset the record button, show the slider and let the window down from
    // the top.
    ASSERT_NE(controller->currentMovie(), nullptr);
    EXPECT_EQ(controller->recordButton()->imageName(), "record_n");
    EXPECT_EQ(controller->progressView()->contentView(), controller->progressControl());
    EXPECT_FALSE(controller->isAlwaysOnTop());
}

TEST_F(WBRecordWindow, StaysOnTopOnlyWhileRecordingWhenAsked)
{
    defaults().setObject("alwaysOnTopWhileRecording", true);
    load();
    controller->firstButtonPressed(nullptr);
    EXPECT_TRUE(controller->isAlwaysOnTop());
    controller->firstButtonPressed(nullptr);
    EXPECT_FALSE(controller->isAlwaysOnTop());
    // Changed between two takes, so the setting has to be read at each start and not once when the
    // window loads.
    defaults().setObject("alwaysOnTopWhileRecording", false);
    controller->firstButtonPressed(nullptr);
    EXPECT_FALSE(controller->isAlwaysOnTop());
    controller->firstButtonPressed(nullptr);
}

TEST_F(WBRecordWindow, ClosingWhileRecordingStopsAndEndsTheController)
{
    load();
    controller->showWindow();
    controller->firstButtonPressed(nullptr);
    int stopped = 0;
    QObject observer;
    WBNotificationCenter::defaultCenter().addObserver(
        &observer, QString::fromLatin1(kWBDidStopRecordingNotification), nullptr,
        [&stopped](const WBNotification&) { ++stopped; });
    // Closing must go through the regular stop, which posts its notification exactly once, and
    // must end the input preview too.
    controller->window()->close();
    EXPECT_FALSE(engine->isRecording());
    EXPECT_EQ(stopped, 1);
    EXPECT_FALSE(engine->isPreviewing());
    // The controller goes by a deferred delete, which needs this push because no event loop is
    // running. The guarded pointer then reads null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(controller.isNull());
}

// The meter's input opens after the window is up, and not for a window closed before that.
TEST_F(WBRecordWindow, TheMeterOpensTheInputOnceTheWindowIsUp)
{
    load();
    controller->showWindow();
    // The input is opened later from the event loop, not inside showWindow(), so the test has to
    // wait for it.
    EXPECT_TRUE(QTest::qWaitFor([this] { return engine->isPreviewing(); }, 10000));
}

// Shown minimized (a launch at login in the taskbar mode), the window uses no input until it is
// restored.
TEST_F(WBRecordWindow, AWindowShownMinimizedOpensTheInputOnlyOnceRestored)
{
    load();
    QWidget* window = controller->window();
    // Adds the one bit and keeps the window's other states.
    window->setWindowState(window->windowState() | Qt::WindowMinimized);
    window->show();
    // Lets the timers that are already due fire. Without it the next check would hold simply
    // because a delayed opening had not had its turn.
    ASSERT_TRUE(WBWaitForTimersDue(0));
    EXPECT_FALSE(engine->isPreviewing());
    controller->showWindow();
    EXPECT_FALSE(window->isMinimized());
    EXPECT_TRUE(QTest::qWaitFor([this] { return engine->isPreviewing(); }, 10000));
}

TEST_F(WBRecordWindow, AWindowClosedAtOnceLeavesTheInputClosed)
{
    load();
    controller->showWindow();
    controller->window()->close();
    // An opening put off by showWindow() gets its chance to run here and has to find the window
    // closed.
    ASSERT_TRUE(WBWaitForTimersDue(0));
    EXPECT_FALSE(engine->isPreviewing());
}

// Save As

class WBRecordWindowSave : public WBRecordWindowFixture
{
protected:
    // Each save test begins with a finished take and a copy of its bytes, so that the saved file
    // and the original can both be compared byte for byte.
    void SetUp() override
    {
        load();
        recordTake();
        take = controller->recordingPath();
        QFile file(take);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        takeBytes = file.readAll();
        // contents() answers with empty bytes when a file cannot be opened. An empty take would
        // therefore match a destination that was not written at all.
        ASSERT_FALSE(takeBytes.isEmpty());
    }

    void saveAs(const QString& destination)
    {
        // Answers at once instead of opening a dialog. The path is captured by value, because the
        // panel stays set after this function has returned.
        controller->setSavePanel([destination](QWidget*, const QString&) { return destination; });
        controller->save(nullptr);
    }

    static QByteArray contents(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString take;
    QByteArray takeBytes;
};

TEST_F(WBRecordWindowSave, CopiesTheTakeOverAnExistingFile)
{
    const QString destination = home.file("Desktop/kept.mov");
    QDir().mkpath(home.file("Desktop"));
    QFile old(destination);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // Different from the take in content and length, so a copy that was refused or appended would
    // show in the comparison.
    old.write("old contents");
    old.close();
    saveAs(destination);
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_EQ(contents(destination), takeBytes);
    EXPECT_EQ(contents(take), takeBytes);
    // Hidden files are listed too, since a temporary file may have a name that starts with a dot.
    // The one entry is the saved file.
    EXPECT_TRUE(QDir(home.file("Desktop")).entryList(QDir::Hidden | QDir::Files).size() == 1)
        << "no temporary file is left";
}

TEST_F(WBRecordWindowSave, AnUnwritableDestinationKeepsTakeAndOldFileAndSaysSo)
{
    // A folder path through a regular file fails for every user, root included.
    const QString blocker = home.file("blocker");
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a folder");
    file.close();
    saveAs(blocker + "/take.mov");
    EXPECT_EQ(contents(take), takeBytes);
    EXPECT_EQ(contents(blocker), "not a folder");
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.front().message, QStringLiteral("Please check the file permissions."));
    EXPECT_FALSE(alerts.front().title.isEmpty());
    EXPECT_EQ(alerts.front().window, controller->window());
}

TEST_F(WBRecordWindowSave, ChoosingTheTakeItselfKeepsIt)
{
    // Source and destination are the same file. A copy that first removed or emptied its
    // destination would destroy the take.
    saveAs(take);
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_EQ(contents(take), takeBytes);
}

TEST_F(WBRecordWindowSave, SavingWhileRecordingStopsFirst)
{
    controller->firstButtonPressed(nullptr);
    backend.deliverSine(440, 0.5f, 11025);
    // Begins as true, so the test also fails if the panel is not asked at all.
    bool recordingWhenAsked = true;
    const QString destination = home.file("second.mov");
    controller->setSavePanel([&](QWidget*, const QString&) {
        recordingWhenAsked = engine->isRecording();
        return destination;
    });
    controller->save(nullptr);
    EXPECT_FALSE(recordingWhenAsked);
    // recordingPath() names the second take by now, so what was saved is the recording just
    // stopped, not the one from SetUp().
    EXPECT_EQ(contents(destination), contents(controller->recordingPath()));
}

TEST_F(WBRecordWindowSave, CancelChangesNothing)
{
    // An empty path is what a cancelled panel returns; it must not be treated as a failed save, so
    // no alert is expected.
    saveAs(QString());
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_EQ(contents(take), takeBytes);
}

} // namespace

TEST_F(WBRecordWindow, AfterAFullDiskEveryPressOfRecordRecordsOrSaysWhy)
{
    load();
    // Files of this process may not grow beyond 16 KiB: the disk is "full" after a second.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past the limit raises SIGXFSZ, whose default action ends the process. With the
    // signal ignored, the write fails with an error that the recorder can handle.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // Only the soft limit goes down. With the hard limit untouched, the process may raise it again
    // without special rights.
    limited.rlim_cur = 16384;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    QStringList seen;
    for (int press = 0; press < 3; ++press) {
        alerts.clear();
        controller->firstButtonPressed(nullptr);
        // The limit counts for each file, so every press can start a new take and then fails in
        // the same way once the file is full.
        EXPECT_TRUE(feedUntilTheTakeEnds()) << "press " << press;
        // The window's answer to the failure has come.
        EXPECT_TRUE(WBWaitForTimersDue(20));
        // A press without an alert is noted as "nothing", so the comparison below shows which
        // press gave no answer.
        seen << (alerts.isEmpty() ? QStringLiteral("nothing") : alerts.front().title);
        EXPECT_FALSE(engine->isRecording());
        EXPECT_EQ(controller->recordButton()->imageName(), "record_n") << "press " << press;
    }
    // The limit and the signal belong to the whole process. They are put back before the next
    // ASSERT, which could leave the test early and hand them on to later tests.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    // Three copies, one for each press: the same alert has to come every time, not just after the
    // first failure.
    EXPECT_EQ(seen, QStringList(3, QStringLiteral("Problem Recording")));

    // With room again, the next press records.
    alerts.clear();
    controller->firstButtonPressed(nullptr);
    ASSERT_TRUE(engine->isRecording());
    backend.deliverSine(440, 0.5f, 22050);
    controller->firstButtonPressed(nullptr);
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_GT(QFileInfo(controller->recordingPath()).size(), 1000);
}

// A disk that fills during a take: the take is kept, cut back so that it plays to its end, and
// stays the current file, but the window holds it open only while it plays, so that deleting
// it gives its space back and the next take records.
TEST_F(WBRecordWindow, ATakeOnAFullDiskPlaysToItsEndHoldsNothingAndTheNextTakeRecordsOnceFreed)
{
    // A real file system of 128 KiB, so that writing, cutting back and freeing space work on
    // actual blocks. Where it cannot be set up, the test is skipped and does not fail.
    WBSmallDisk disk(128 * 1024);
    if (!disk.failure().isEmpty())
        GTEST_SKIP() << "no small disk here: " << disk.failure().toStdString();
    // Qt takes the temporary folder from TMPDIR, so it has to be set before the recording starts
    // for the take to land on the small disk.
    home.setVariable("TMPDIR", disk.path());
    // Measured before any take, as the mark that the disk has to reach again after the deletion.
    const qint64 room = disk.freeBytes();
    load();
    controller->firstButtonPressed(nullptr);
    ASSERT_TRUE(engine->isRecording());
    const QString take = controller->recordingPath();
    ASSERT_TRUE(feedUntilTheTakeEnds());
    EXPECT_TRUE(WBWaitForTimersDue(20));
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.front().title, "Problem Recording");
    EXPECT_EQ(alerts.front().message, "No space left on device");

    // The take is whole, and the one to play and act on.
    EXPECT_EQ(currentFile.currentFilepath(), take);
    EXPECT_EQ(controller->recordingPath(), take);
    EXPECT_TRUE(controller->hasRecording());
    const WBMediaProbe probe = WBMediaProbe::probe(take);
    ASSERT_TRUE(probe.opened);
    EXPECT_EQ(probe.readEnd, AVERROR_EOF) << "the take ends in a whole fragment";
    EXPECT_EQ(probe.decodeErrors, 0);
    // The length of what can really be decoded, at 22050 samples a second. The slider's total
    // below is held against it, so it must describe the take as cut back and not the sound that
    // was fed.
    const double seconds = double(probe.samples.size()) / 22050;
    EXPECT_GT(seconds, 10.0);
    EXPECT_EQ(controller->recordButton()->imageName(), "record_n");
    EXPECT_EQ(controller->progressView()->contentView(), controller->progressControl());
    EXPECT_NEAR(controller->progressSlider()->totalTime(), seconds, 0.1);
    EXPECT_EQ(controller->validateMenuItem(menu->itemWithTag(WBRecorderMenu::kPlayItemTag)), true);
    EXPECT_EQ(WBOpenDescriptorsOf(take), 0) << "the take is held open";

    // It plays from where the slider puts it, and is let go again once it has ended.
    controller->timeSliderCellGotoSecond(controller->progressSlider(), seconds - 0.5);
    // The take is not open at this point, so the chosen second has to be remembered until play
    // opens the file; the movie's position below shows that it was.
    EXPECT_DOUBLE_EQ(controller->timeFieldValue(), seconds - 0.5);
    controller->secondButtonPressed(nullptr);
    ASSERT_NE(controller->currentMovie(), nullptr);
    EXPECT_TRUE(WBMovieAdditions::isPlaying(*controller->currentMovie()));
    EXPECT_NEAR(WBMovieAdditions::currentTimeInSeconds(*controller->currentMovie()), seconds - 0.5,
                0.05);
    EXPECT_EQ(controller->playButton()->imageName(), "pause_n");
    // The fake server plays what is pulled from it.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // Pulling in each round keeps the playback moving for as long as the wait lasts.
            backend.pull(1024);
            return !controller->isPlaybackTimerRunning();
        },
        10000));
    EXPECT_EQ(controller->playButton()->imageName(), "play_n");
    EXPECT_EQ(controller->progressView()->contentView(), controller->progressControl());
    EXPECT_EQ(WBOpenDescriptorsOf(take), 0);

    // Deleted, it gives its space back, and the next take records.
    ASSERT_TRUE(QFile::remove(take));
    // rmdir() succeeds only on an empty folder, so this also shows that no other file was left
    // beside the take.
    ASSERT_TRUE(QDir().rmdir(QFileInfo(take).path()));
    // Compared to the byte. A descriptor still open on the deleted file would keep its blocks in
    // use, and the next take would find no room.
    EXPECT_EQ(disk.freeBytes(), room);
    alerts.clear();
    controller->firstButtonPressed(nullptr);
    ASSERT_TRUE(engine->isRecording());
    // Two seconds of sound, matched by the length checked below, so the next take is whole and
    // does not merely start.
    backend.deliverSine(440, 0.5f, 2 * 22050);
    controller->firstButtonPressed(nullptr);
    EXPECT_TRUE(alerts.isEmpty()) << alerts.value(0).message.toStdString();
    const WBMediaProbe next = WBMediaProbe::probe(controller->recordingPath());
    ASSERT_TRUE(next.opened);
    EXPECT_EQ(next.readEnd, AVERROR_EOF);
    EXPECT_NEAR(double(next.samples.size()) / 22050, 2.0, 0.1);
    EXPECT_NE(controller->currentMovie(), nullptr) << "a take written whole stays open";
}
