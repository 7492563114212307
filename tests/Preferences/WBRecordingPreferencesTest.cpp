/*
 * Drives the Recording pane with a real engine over a fake backend, so devices can vanish and
 * listings can fail on demand. A choice in a pop-up goes from the pane to the engine and into the
 * stored defaults; a change in the backend comes back through the engine's devicesChanged signal
 * to the pane's lists. Such changes arrive through the event loop, so the tests wait for a visible
 * result before checking the rest. Alerts are collected in the fixture's list, where tests count
 * them and compare their texts. Stored choices and listing errors that should affect opening must
 * be in place before the pane is made.
 */
#include "WBChildProcesses.h"
#include "WBDeviceListModel.h"
#include "WBNotificationCenter.h"
#include "WBRecordingFixture.h"
#include "WBRecordingPreferencesController.h"
#include "WBTimersDue.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

namespace {

// SetUp makes the engine but not the pane, so a test can first store defaults, replace the engine
// or make the backend fail, and then call makePane().
class WBRecordingPreferencesTest : public WBRecordingFixture
{
protected:
    void SetUp() override
    {
        WBRecordingFixture::SetUp();
        // Two inputs, "mic" and "usb", and two outputs, "speakers" and "headset", are in place
        // before the engine is built.
        WBUseFourTestDevices(backend);
        engine = std::make_unique<WBRecordingManager>(&backend, factory, *defaults, QString());
    }
    void TearDown() override
    {
        // The pane goes first because it was built on the engine, and both go before the base
        // fixture takes down the defaults.
        pane.reset();
        engine.reset();
        WBRecordingFixture::TearDown();
    }
    // Opens the pane on the current engine. The last collaborator stands in for the help viewer
    // and notes each anchor asked for in helpAnchors.
    void makePane()
    {
        pane = std::make_unique<WBRecordingPreferencesController>(
            WBRecordingPreferencesController::Collaborators{
                *engine, *defaults, backend,
                [this](const QString& anchor) { helpAnchors << anchor; }});
    }
    static QStringList titles(const QComboBox* popUp)
    {
        QStringList list;
        for (int i = 0; i < popUp->count(); ++i)
            list << popUp->itemText(i);
        return list;
    }
    // Chooses the entry as the user does.
    static void choose(QComboBox* popUp, const QString& title)
    {
        const int index = popUp->findText(title);
        // findText() gives -1 for a missing title. The ASSERT leaves this helper but not the
        // calling test, which goes on with the old choice.
        ASSERT_GE(index, 0) << title.toStdString();
        popUp->setCurrentIndex(index);
        emit popUp->activated(index);
    }

    WBFakeAudioBackend backend;
    std::unique_ptr<WBRecordingManager> engine;
    std::unique_ptr<WBRecordingPreferencesController> pane;
    QStringList helpAnchors;
};

} // namespace

TEST_F(WBRecordingPreferencesTest, OpeningSelectsTheStoredDevicesAndNoMonitoringByDefault)
{
    defaults->setObject("selectedRecordingDeviceUID", "usb");
    // A fresh engine is needed because SetUp built the first one before the device was stored. The
    // new one is constructed before the assignment destroys the old one.
    engine = std::make_unique<WBRecordingManager>(&backend, factory, *defaults, QString());
    makePane();
    EXPECT_EQ(titles(pane->devicesPopUpButton()), (QStringList{"Microphone", "USB Microphone"}));
    EXPECT_EQ(pane->devicesPopUpButton()->currentText(), "USB Microphone");
    // The empty title is an entry of its own, as a separator is in a combo box, so the outputs
    // start at index 2.
    EXPECT_EQ(titles(pane->previewDevicesPopUpButton()),
              (QStringList{"None", "", "Speakers", "Headset"}));
    EXPECT_EQ(pane->previewDevicesPopUpButton()->currentText(), "None");
    EXPECT_FALSE(pane->isAudioFeedbackEnabled());
    EXPECT_FALSE(pane->volumeSlider()->isEnabled());
}

TEST_F(WBRecordingPreferencesTest, ChoosingAnInputSwitchesTheEngineForTheNextTake)
{
    makePane();
    choose(pane->devicesPopUpButton(), "USB Microphone");
    EXPECT_EQ(engine->recordDeviceUID(), "usb");
    EXPECT_EQ(defaults->stringForKey("selectedRecordingDeviceUID"), "usb");
    // The microphone is opened by the start of a take, not by the choice; the next lines then show
    // the capture using the chosen device.
    EXPECT_FALSE(backend.isCapturing()) << "choosing a device opens no microphone";
    ASSERT_TRUE(engine->startNewRecordingToFilePath(home.file("takes/a.mov")));
    EXPECT_EQ(backend.captureSource(), "usb");
    engine->stopRecording();
}

TEST_F(WBRecordingPreferencesTest, ChoosingAMonitorTurnsFeedbackOnWithOneAnnouncement)
{
    makePane();
    QSignalSpy changes(pane.get(), &WBRecordingPreferencesController::audioFeedbackEnabledChanged);
    choose(pane->previewDevicesPopUpButton(), "Headset");
    EXPECT_TRUE(pane->isAudioFeedbackEnabled());
    EXPECT_TRUE(pane->volumeSlider()->isEnabled());
    // Choosing moves the pop-up and turns feedback on, yet listeners must hear of it once. Going
    // back to "None" adds one more signal, which makes two.
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(defaults->stringForKey("selectedPreviewDeviceUID"), "headset");
    choose(pane->previewDevicesPopUpButton(), "None");
    EXPECT_FALSE(pane->isAudioFeedbackEnabled());
    EXPECT_EQ(changes.count(), 2);
}

TEST_F(WBRecordingPreferencesTest, TheVolumeIsStoredAndReachesTheMonitorAtOnce)
{
    makePane();
    choose(pane->previewDevicesPopUpButton(), "Speakers");
    pane->volumeSlider()->setValue(40);
    // Slider steps are hundredths: 40 becomes 40 / 100 = 0.4. The comparison is in double
    // precision, so storing a float 0.4f widened to double (about 0.400000006) would fail it.
    EXPECT_DOUBLE_EQ(defaults->doubleForKey("feedbackVolume"), 0.4);
    EXPECT_FLOAT_EQ(engine->feedbackGain(), 0.4f);
}

TEST_F(WBRecordingPreferencesTest, RecordingStartAndStopAreFollowedAlsoWhileHidden)
{
    // The pane is made but not shown, so following the engine cannot depend on being visible.
    makePane();
    QSignalSpy changes(pane.get(), &WBRecordingPreferencesController::recordingChanged);
    ASSERT_TRUE(engine->startNewRecordingToFilePath(home.file("takes/b.mov")));
    EXPECT_TRUE(pane->isRecording());
    EXPECT_FALSE(pane->devicesPopUpButton()->isEnabled());
    EXPECT_FALSE(pane->previewDevicesPopUpButton()->isEnabled());
    engine->stopRecording();
    EXPECT_TRUE(pane->devicesPopUpButton()->isEnabled());
    // One signal for the start and one for the stop.
    EXPECT_EQ(changes.count(), 2);
}

TEST_F(WBRecordingPreferencesTest, AChosenInputThatGoesGivesWayToTheDefaultOne)
{
    makePane();
    choose(pane->devicesPopUpButton(), "USB Microphone");
    choose(pane->previewDevicesPopUpButton(), "Headset");
    backend.removeDevice("usb");
    backend.removeDevice("headset");
    // Two inputs less "usb" leaves one, so a count of 1 marks the refreshed list.
    ASSERT_TRUE(QTest::qWaitFor([&] { return pane->devicesPopUpButton()->count() == 1; }, 10000));
    EXPECT_EQ(pane->devicesPopUpButton()->currentText(), "Microphone");
    EXPECT_EQ(engine->recordDeviceUID(), "mic");
    // The fallback is stored as well, replacing "usb" in the defaults.
    EXPECT_EQ(defaults->stringForKey("selectedRecordingDeviceUID"), "mic");
    // An output has no default to fall back on: losing the monitor selects "None" and turns
    // feedback off.
    EXPECT_EQ(pane->previewDevicesPopUpButton()->currentText(), "None");
    EXPECT_FALSE(engine->isAudioFeedbackEnabled());

    // A device that comes appears in the list; the choice stays.
    backend.setDevices({WBTestDevice("mic", "Microphone", true, false),
                        WBTestDevice("speakers", "Speakers", false, true),
                        WBTestDevice("usb2", "Second USB Microphone", true, false)});
    // setDevices() replaces the whole list. Its inputs are now "mic" and "usb2", which makes two;
    // "speakers" is an output and does not count here.
    ASSERT_TRUE(QTest::qWaitFor([&] { return pane->devicesPopUpButton()->count() == 2; }, 10000));
    EXPECT_EQ(pane->devicesPopUpButton()->currentText(), "Microphone");
}

TEST_F(WBRecordingPreferencesTest, AnInputThatGoesDuringATakeGivesWayOnlyAfterIt)
{
    makePane();
    choose(pane->devicesPopUpButton(), "USB Microphone");
    ASSERT_TRUE(engine->startNewRecordingToFilePath(home.file("takes/c.mov")));
    backend.removeDevice("usb");
    // Losing the device ends the take. Nothing waits after this, so the switch to the default
    // input must be done by the time the take is seen to have ended.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !engine->isRecording(); }, 10000));
    // The engine announces the take it lost; the pane then takes the default input.
    EXPECT_EQ(engine->recordDeviceUID(), "mic");
    EXPECT_EQ(pane->devicesPopUpButton()->currentText(), "Microphone");
}

TEST_F(WBRecordingPreferencesTest, AFailingDeviceListIsShownOnceAndTheListsStay)
{
    makePane();
    choose(pane->devicesPopUpButton(), "USB Microphone");
    choose(pane->previewDevicesPopUpButton(), "Headset");
    const QStringList inputs = titles(pane->devicesPopUpButton());
    const QStringList outputs = titles(pane->previewDevicesPopUpButton());
    // wait() returns true for a signal emitted after it is called, so each of the two waits below
    // proves a separate refresh, failed listing or not.
    QSignalSpy refreshed(engine.get(), &WBRecordingManager::devicesChanged);

    // The server's devices change twice while it cannot list them.
    backend.setDeviceListError(-3);
    // The new list lacks both chosen devices. Had the pane rebuilt its pop-ups from it, or from an
    // empty result, the comparisons with the earlier titles would fail.
    backend.setDevices({WBTestDevice("mic", "Microphone", true, false)});
    ASSERT_TRUE(refreshed.wait(2000));
    backend.setDevices({WBTestDevice("mic", "Microphone", true, false)});
    ASSERT_TRUE(refreshed.wait(2000));
    // Two failed refreshes in a row give one alert, carrying the backend's error number.
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0].title, "Could Not Get Device List");
    EXPECT_EQ(alerts[0].message, "Trouble updating device list (Error -3)");
    EXPECT_EQ(alerts[0].window, pane.get());
    EXPECT_EQ(titles(pane->devicesPopUpButton()), inputs);
    EXPECT_EQ(titles(pane->previewDevicesPopUpButton()), outputs);
    EXPECT_EQ(pane->devicesPopUpButton()->currentText(), "USB Microphone");
    EXPECT_EQ(pane->previewDevicesPopUpButton()->currentText(), "Headset");
    EXPECT_EQ(defaults->stringForKey("selectedRecordingDeviceUID"), "usb");
    EXPECT_EQ(defaults->stringForKey("selectedPreviewDeviceUID"), "headset");

    // Listed again, then failing again: a second alert.
    backend.setDeviceListError(0);
    // The webcam makes three inputs, so the wait below can tell a fresh list from the two entries
    // kept during the failure. This successful listing is also what lets the next failure raise an
    // alert again.
    backend.setDevices({WBTestDevice("mic", "Microphone", true, false),
                        WBTestDevice("usb", "USB Microphone", true, false),
                        WBTestDevice("webcam", "Webcam", true, false),
                        WBTestDevice("headset", "Headset", false, true)});
    ASSERT_TRUE(QTest::qWaitFor([&] { return pane->devicesPopUpButton()->count() == 3; }, 10000));
    EXPECT_EQ(pane->devicesPopUpButton()->currentText(), "USB Microphone");
    EXPECT_EQ(pane->previewDevicesPopUpButton()->currentText(), "Headset");
    backend.setDeviceListError(WBFakeAudioBackend::kErrorNoServer);
    backend.setDevices({});
    ASSERT_TRUE(QTest::qWaitFor([&] { return alerts.size() == 2; }, 10000));
    EXPECT_EQ(alerts[1].message, "Trouble updating device list (Error -6)");
    // The backend now has no devices, but the listing failed, so the three entries from the last
    // good list stay.
    EXPECT_EQ(pane->devicesPopUpButton()->count(), 3);
    // Shown by the pane; the engine itself shows nothing.
    alerts.clear();
}

TEST_F(WBRecordingPreferencesTest, APaneOpenedWhileTheListFailsSaysSoOnceAndKeepsTheChoices)
{
    defaults->setObject("selectedPreviewDeviceUID", "headset");
    engine = std::make_unique<WBRecordingManager>(&backend, factory, *defaults, QString());
    // Set after the engine is built and before the pane, so the pane's first listing is the one
    // that fails.
    backend.setDeviceListError(-3);
    makePane();
    EXPECT_TRUE(alerts.empty()) << "shown once the pane is in its window";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.empty(); }, 10000));
    // Gives a second alert the chance to arrive before the count is checked.
    QCoreApplication::processEvents();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0].title, "Could Not Get Device List");
    // There is no earlier list to keep, so the pop-up is empty; that emptiness must not overwrite
    // the stored choice checked next.
    EXPECT_EQ(pane->devicesPopUpButton()->count(), 0);
    EXPECT_EQ(defaults->stringForKey("selectedPreviewDeviceUID"), "headset");
    alerts.clear();
}

TEST_F(WBRecordingPreferencesTest, ChoosingAGenderStoresItAndThatItWasAsked)
{
    makePane();
    // With nothing stored, the button with id 1 is checked. The id of the clicked button is the
    // number that gets stored.
    EXPECT_TRUE(pane->genderButtons()->button(1)->isChecked());
    pane->genderButtons()->button(2)->click();
    EXPECT_EQ(defaults->integerForKey("gender"), 2);
    EXPECT_TRUE(defaults->boolForKey("genderSelected"));
}

TEST_F(WBRecordingPreferencesTest, AlwaysOnTopHasItsBoxAndHelpItsAnchor)
{
    makePane();
    QCheckBox* box = pane->findChild<QCheckBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isChecked());
    box->click();
    EXPECT_TRUE(defaults->boolForKey("alwaysOnTopWhileRecording"));
    // Found by object name; the click ends in the callback that makePane() handed over.
    pane->findChild<QAbstractButton*>("help")->click();
    EXPECT_EQ(helpAnchors, QStringList{"recording_preferences"});
}

TEST_F(WBRecordingPreferencesTest, SoundSettingsOpensTheFirstSettingsProgramThatWorksOrSaysNoneDoes)
{
    // Stand-ins first on PATH: GNOME's settings refuse outside GNOME, as the real one does.
    const QString bin = home.file("bin");
    QDir().mkpath(bin);
    // Writes an executable shell script that appends its own path and arguments to the file
    // "started" and then runs the body, whose exit status tells the pane whether the program
    // worked.
    const auto program = [&](const QString& name, const QByteArray& body) {
        QFile file(bin + '/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\nprintf '%s\\n' \"$0 $*\" >> \"$HOME/started\"\n" + body + "\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    // An ASSERT inside the lambda leaves just the lambda; this wrapper stops the test as well.
    ASSERT_NO_FATAL_FAILURE(program("gnome-control-center", "exit 1"));
    ASSERT_NO_FATAL_FAILURE(program("systemsettings", "exit 0"));
    // PATH holds this folder alone, so settings programs installed on the machine cannot be found.
    // The scripts still run because they name /bin/sh by its full path and use the shell's own
    // printf.
    home.setVariable("PATH", bin);
    // Gives one line per program started, in order, and an empty list while the file does not
    // exist yet.
    const auto started = [&] {
        QFile file(home.file("started"));
        return file.open(QIODevice::ReadOnly)
                   ? QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts)
                   : QStringList();
    };
    makePane();
    pane->show();
    auto* button = pane->findChild<QPushButton*>();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), "Sound Settings...");
    button->click();
    // Two lines mean that the first program's exit status 1 made the pane try the second.
    ASSERT_TRUE(QTest::qWaitFor([&] { return started().size() == 2; }, 5000));
    EXPECT_EQ(started(), (QStringList{bin + "/gnome-control-center sound",
                                      bin + "/systemsettings kcm_pulseaudio"}));
    // Both ended and were taken in, and the verdict has come.
    ASSERT_TRUE(QTest::qWaitFor([] { return WBUnreapedChildren() == 0; }, 10000));
    // An alert could still come from a pending timer, so the check that there is none waits until
    // those due have run.
    ASSERT_TRUE(WBWaitForTimersDue(0));
    EXPECT_TRUE(alerts.isEmpty());

    // With none that works, the pane's window says so.
    QFile::remove(bin + "/systemsettings");
    button->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return alerts.size() == 1; }, 5000));
    EXPECT_EQ(alerts[0].title, "Cannot Open the Sound Settings");
    EXPECT_TRUE(alerts[0].message.contains("pavucontrol"));
    EXPECT_EQ(alerts[0].window, pane->window());
    alerts.clear();
}
