/*
 * Exercises the general preferences pane: the alert sound, start at login, the tray-only mode and
 * the global hot key. Each test builds the pane over a temporary home, a defaults file in it, a
 * fake shortcut registry and a recording alert presenter, then clicks or types into the real
 * controls. It checks the stored defaults, the files written, the registry's grab and the sheets
 * shown. Sheets answer with the preset "answer" on a zero timer, so tests set it before the click
 * and call settle() after it.
 */
#include "WBAlertPresenter.h"
#include "WBAutostart.h"
#include "WBFakeGlobalShortcut.h"
#include "WBGeneralPreferencesController.h"
#include "WBHotKeyManager.h"
#include "WBMenuBarMode.h"
#include "WBPropertyList.h"
#include "WBShortcutRecorder.h"
#include "WBTestHome.h"
#include "WBTimersDue.h"
#include "WBUserDefaults.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

// The sounds are copied from the installed freedesktop sound theme. Without it the fixture's setup
// fails, and with it every test here.
const QString kThemeSounds = QStringLiteral("/usr/share/sounds/freedesktop/stereo");
// The codes of the lower-case letters, 0x72 and 0x68. Qt's Key_R is the upper-case 0x52, so a
// typed key has to be translated before it equals one of these.
constexpr quint32 kR = 0x72;
constexpr quint32 kH = 0x68;
const WBShortcutKey kCtrlAltR{kR, Qt::ControlModifier | Qt::AltModifier};
const WBShortcutKey kCtrlAltH{kH, Qt::ControlModifier | Qt::AltModifier};

// A file that cannot be opened gives the same empty array as an empty file, so callers check for
// existence first.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class WBGeneralPreferencesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        QDir().mkpath(sounds);
        for (const char* name : {"bell", "complete", "alarm-clock-elapsed"})
            ASSERT_TRUE(QFile::copy(kThemeSounds + QLatin1Char('/') + name + ".oga",
                                    sounds + QLatin1Char('/') + name + ".oga"));
        // These are fallbacks, read as long as nothing is stored under the key. A test that stores
        // a value of its own hides the one given here.
        defaults.registerDefaults({{"systemSound", "Hero"},
                                   {"hideDockAndMenu", false},
                                   {"hotkeyStartRecord", true},
                                   {"wakeFromSleep", true}});
        // The presenter is set for the whole process and captures this fixture, which is why
        // TearDown() has to clear it. Left in place, an alert in a later test would reach a
        // destroyed object.
        WBAlertPresenter::setPresenter([this](const WBAlert& alert) {
            alerts << alert;
            return answer;
        });
        auto fake = std::make_unique<WBFakeGlobalShortcut>();
        // Kept as a plain pointer before the ownership moves into the manager. It is good as long
        // as that manager lives, so a test that makes a new manager and still uses the registry
        // must point it at the new fake.
        registry = fake.get();
        registry->setHeldElsewhere({kCtrlAltH});
        hotKeys = std::make_unique<WBHotKeyManager>(std::move(fake), defaults);
        // The launcher the entry starts.
        QDir().mkpath(QFileInfo(helperPath).absolutePath());
        QFile helper(helperPath);
        ASSERT_TRUE(helper.open(QIODevice::WriteOnly));
        helper.write("#!/bin/sh\n");
        helper.close();
        // The login entry is refused when its launcher cannot be started, so the file gets the
        // execute bit.
        helper.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    void TearDown() override { WBAlertPresenter::setPresenter({}); }

    // The pane reads the stored settings while it is built, so a test stores its values before it
    // calls this. The mode callback reads runningAsMenuApp when it is called, and a relaunch is
    // merely counted.
    std::unique_ptr<WBGeneralPreferencesController> makePane()
    {
        auto pane = std::make_unique<WBGeneralPreferencesController>(
            WBGeneralPreferencesController::Collaborators{
                defaults, *hotKeys, WBAutostart(autostartFolder, {home.file("etc/autostart")}),
                helperPath, [this] { return runningAsMenuApp; }, [this] { ++relaunches; },
                WBMenuBarMode::writeIsMenuApp,
                [this](const QString& anchor) { helpAnchors << anchor; }, sounds});
        pane->show();
        return pane;
    }
    // Lets the sheets' answers arrive: they come on a zero timer.
    static void settle() { EXPECT_TRUE(WBWaitForTimersDue(0)); }

    // Types the combination into the shortcut control.
    static void typeShortcut(WBGeneralPreferencesController& pane, Qt::Key key,
                             Qt::KeyboardModifiers modifiers)
    {
        // The control holds a record button and a clear button. The first QPushButton found is the
        // one that starts recording.
        auto* button = pane.shortcutControl()->findChild<QPushButton*>();
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        // In a helper a failed ASSERT leaves just the helper and the calling test goes on, so the
        // checks after the call report a failure as well.
        ASSERT_TRUE(pane.shortcutControl()->isRecording());
        QTest::keyClick(button, key, modifiers);
    }

    // Declared first because the initializers below build their paths from it. Members go in
    // reverse order, so the manager ends before the defaults it was made with, and the home goes
    // last.
    WBTestHome home;
    WBUserDefaults defaults{home.file("defaults.plist")};
    QString sounds = home.file("sounds");
    QString autostartFolder = home.file(".config/autostart");
    // The space and the percent sign are deliberate: in a desktop entry's Exec line a space
    // separates arguments and a percent sign begins a field code, so both need escaping.
    QString helperPath = home.file("Program Files/100% warblet/bin/warblet-helper");
    WBFakeGlobalShortcut* registry = nullptr;
    std::unique_ptr<WBHotKeyManager> hotKeys;
    bool runningAsMenuApp = false;
    int relaunches = 0;
    QStringList helpAnchors;
    QList<WBAlert> alerts;
    // The index of the sheet's button that is pressed, counted from 0 in the order of the alert's
    // buttons.
    int answer = 0;
};

} // namespace

TEST_F(WBGeneralPreferencesTest, SoundPopUpOffersNoBeepApartFromTheThemesSoundsByTitle)
{
    auto pane = makePane();
    QComboBox* popUp = pane->soundPopUpButton();
    // "No Beep", a separator and the three copied sounds make 5. The sounds are sorted by title,
    // so Alarm Clock Elapsed comes first although it was copied last.
    ASSERT_EQ(popUp->count(), 5);
    EXPECT_EQ(popUp->itemText(0), "No Beep");
    // Qt marks a separator in a combo box's model with this accessible description.
    EXPECT_EQ(popUp->itemData(1, Qt::AccessibleDescriptionRole).toString(), "separator");
    EXPECT_EQ(popUp->itemText(2), "Alarm Clock Elapsed");
    EXPECT_EQ(popUp->itemText(3), "Bell");
    EXPECT_EQ(popUp->itemText(4), "Complete");
    // The first registered default, "Hero", stands for the alarm clock.
    EXPECT_EQ(popUp->currentText(), "Alarm Clock Elapsed");
}

TEST_F(WBGeneralPreferencesTest, TheStoredSoundIsShownByItsTitleAlsoFromAnEarlierVersionsName)
{
    // A title and a bare file name both lead to the title. "Basso" matches no sound, so the pop-up
    // shows nothing selected.
    const struct
    {
        const char* stored;
        const char* shown;
    } cases[] = {{"Bell", "Bell"},
                 {"bell", "Bell"},
                 {"complete", "Complete"},
                 {"No Beep", "No Beep"},
                 {"Basso", ""}};
    for (const auto& c : cases) {
        defaults.setObject("systemSound", QString::fromLatin1(c.stored));
        auto pane = makePane();
        EXPECT_EQ(pane->soundPopUpButton()->currentText().toStdString(), c.shown) << c.stored;
    }
}

TEST_F(WBGeneralPreferencesTest, ChoosingASoundStoresItsTitleAndPlaysItAndNoBeepPlaysNothing)
{
    auto pane = makePane();
    QComboBox* popUp = pane->soundPopUpButton();
    popUp->setCurrentIndex(4);
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice by the user, so the
    // test emits it itself.
    emit popUp->activated(4);
    EXPECT_EQ(defaults.stringForKey("systemSound"), "Complete");
    // The defaults keep the title "Complete", while the player is given the sound's name in the
    // theme, "complete".
    EXPECT_EQ(pane->previewedSound().soundName(), "complete");
    EXPECT_TRUE(pane->previewedSound().isPlaying());
    // Another sound takes the place of the first.
    popUp->setCurrentIndex(2);
    emit popUp->activated(2);
    EXPECT_EQ(defaults.stringForKey("systemSound"), "Alarm Clock Elapsed");
    EXPECT_EQ(pane->previewedSound().soundName(), "alarm-clock-elapsed");
    EXPECT_TRUE(pane->previewedSound().isPlaying());
    // "No Beep" stops it and plays nothing.
    popUp->setCurrentIndex(0);
    emit popUp->activated(0);
    EXPECT_EQ(defaults.stringForKey("systemSound"), "No Beep");
    EXPECT_TRUE(pane->previewedSound().soundName().isEmpty());
    EXPECT_FALSE(pane->previewedSound().isPlaying());
}

TEST_F(WBGeneralPreferencesTest, StartAtLoginWritesTheLaunchersEntryAndRemovesIt)
{
    auto pane = makePane();
    EXPECT_FALSE(pane->startAtLoginBox()->isChecked());
    pane->startAtLoginBox()->click();
    const QString entry = autostartFolder + "/org.warblet.Warblet.helper.desktop";
    ASSERT_TRUE(QFile::exists(entry));
    EXPECT_TRUE(pane->startAtLoginBox()->isChecked());
    EXPECT_TRUE(pane->startAtLogin());
    EXPECT_TRUE(alerts.isEmpty());
    // The desktop's own checker accepts it, and its Exec starts exactly the launcher, whose
    // folder holds a space and a percent sign.
    QByteArray output;
    // Runs the external desktop-file-validate, which exits with 0 for a valid entry. Its output
    // goes into the failure message.
    EXPECT_EQ(WBRunProgram("desktop-file-validate", {entry}, 20000, &output), 0)
        << output.constData();
    QString exec;
    for (const QByteArray& line : contents(entry).split('\n'))
        if (line.startsWith("Exec="))
            exec = QString::fromUtf8(line.mid(5));
    // execArguments() undoes the quoting and the doubled percent signs. A single element equal to
    // the raw path shows that the space did not split it and no further argument was added.
    EXPECT_EQ(WBAutostart::execArguments(exec), QStringList{helperPath}) << exec.toStdString();

    pane->startAtLoginBox()->click();
    EXPECT_FALSE(QFile::exists(entry));
    EXPECT_FALSE(pane->startAtLoginBox()->isChecked());
}

TEST_F(WBGeneralPreferencesTest, AnEntryOfTheApplicationItselfCountsAsOnAndSwitchingOffRemovesIt)
{
    QDir().mkpath(autostartFolder);
    // The name lacks the ".helper" of the entry the pane writes, so the pane has to look for both.
    QFile entry(autostartFolder + "/org.warblet.Warblet.desktop");
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nName=Warblet\nExec=warblet -S\n");
    entry.close();
    auto pane = makePane();
    EXPECT_TRUE(pane->startAtLoginBox()->isChecked());
    pane->startAtLoginBox()->click();
    // Called on the object, exists() looks at the disk again, so it sees that the pane has removed
    // the file.
    EXPECT_FALSE(entry.exists());
    EXPECT_FALSE(pane->startAtLoginBox()->isChecked());
}

TEST_F(WBGeneralPreferencesTest, AnAutostartFolderThatCannotBeUsedShowsTheErrorSheetWithItsReason)
{
    // A file where the folder should be (root may write anywhere, but not into a file).
    QDir().mkpath(home.file(".config"));
    QFile blocker(autostartFolder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto pane = makePane();
    EXPECT_FALSE(pane->startAtLoginBox()->isChecked());
    pane->startAtLoginBox()->click();
    settle();
    // Exactly one alert: opening the pane over the unusable folder said nothing, and the click
    // reported it once.
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0].title, "Start at Login Setting Failed");
    // The folder and the system's reason, as the desktop words them.
    EXPECT_EQ(alerts[0].message,
              QStringLiteral("Warblet could not use the autostart folder \u201c%1\u201d: %2.")
                  .arg(autostartFolder, QString::fromLocal8Bit(strerror(ENOTDIR))));
    EXPECT_TRUE(alerts[0].critical);
    // The alert belongs to the pane's window, which is what makes it a sheet of this pane.
    EXPECT_EQ(alerts[0].window, pane.get());
    // After the sheet the box shows the real state.
    EXPECT_FALSE(pane->startAtLoginBox()->isChecked());
}

TEST_F(WBGeneralPreferencesTest, AnEntryThatCannotBeWrittenIsReportedAndTheBoxStaysOff)
{
    // The folder exists but its place for the launcher's entry is taken by a folder.
    QDir().mkpath(autostartFolder + "/org.warblet.Warblet.helper.desktop/inside");
    auto pane = makePane();
    pane->startAtLoginBox()->click();
    settle();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0].title, "Start at Login Setting Failed");
    EXPECT_EQ(alerts[0].message,
              QStringLiteral("Warblet could not read the autostart entry \u201c%1\u201d: %2.")
                  .arg(autostartFolder + "/org.warblet.Warblet.helper.desktop",
                       QString::fromLocal8Bit(strerror(EISDIR))));
    EXPECT_FALSE(pane->startAtLoginBox()->isChecked());
}

TEST_F(WBGeneralPreferencesTest, TheRunningModeRewritesTheInfoPlistWithoutASheet)
{
    // The program already runs as a tray application while the stored setting is still off. One
    // click brings the two together, so there is nothing to relaunch for.
    runningAsMenuApp = true;
    auto pane = makePane();
    pane->hideDockAndMenuBox()->click();
    settle();
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_TRUE(defaults.boolForKey("hideDockAndMenu"));
    // The value is the string "1", not a boolean, and it is read back from the user's copy of the
    // Info.plist.
    EXPECT_EQ(
        WBPropertyList::readFile(WBMenuBarMode::userInfoPlistPath()).toMap().value("LSUIElement"),
        "1");
    EXPECT_EQ(relaunches, 0);
}

TEST_F(WBGeneralPreferencesTest, TheOtherModeOffersARelaunchThatLaterDeclines)
{
    auto pane = makePane();
    answer = 1; // "Later"
    // The program runs with a taskbar entry and the click stores the other mode. That difference
    // is what brings up the sheet.
    pane->hideDockAndMenuBox()->click();
    settle();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0].title, "Relaunch required");
    EXPECT_EQ(alerts[0].message,
              "You must relaunch the application for this change to take effect.");
    EXPECT_EQ(alerts[0].buttons, (QStringList{"Relaunch", "Later"}));
    EXPECT_EQ(relaunches, 0);
    // "Later" declines the relaunch, not the setting: the file already holds the new mode for the
    // next start.
    EXPECT_TRUE(WBMenuBarMode::readIsMenuApp());

    // Back to the running mode: the file follows, and no sheet.
    pane->hideDockAndMenuBox()->click();
    settle();
    // The count stays at 1, so going back to the mode that is running asked nothing.
    EXPECT_EQ(alerts.size(), 1);
    EXPECT_FALSE(WBMenuBarMode::readIsMenuApp());

    answer = 0; // "Relaunch"
    pane->hideDockAndMenuBox()->click();
    settle();
    EXPECT_EQ(alerts.size(), 2);
    // The first button calls the relaunch callback, and the two clicks before it have not.
    EXPECT_EQ(relaunches, 1);
}

TEST_F(WBGeneralPreferencesTest, AModeThatCannotBeStoredIsReportedAndNoRelaunchOffered)
{
    // The user's preferences folder is a file: the Info.plist cannot be written.
    QDir().mkpath(home.file(".config"));
    QFile blocker(home.file(".config/Warblet"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto pane = makePane();
    pane->hideDockAndMenuBox()->click();
    settle();
    ASSERT_EQ(alerts.size(), 1);
    // The one alert is the failure. An offer to relaunch would have made a second, and "answer" is
    // 0, which would have raised the relaunch count.
    EXPECT_EQ(alerts[0].title, "Tray Setting Failed");
    EXPECT_TRUE(alerts[0].critical);
    EXPECT_EQ(relaunches, 0);
    // The setting and the box keep the mode the next launch will have.
    EXPECT_FALSE(defaults.boolForKey("hideDockAndMenu"));
    EXPECT_FALSE(pane->hideDockAndMenuBox()->isChecked());
}

TEST_F(WBGeneralPreferencesTest, ARecordedShortcutIsRegisteredAndSaved)
{
    auto pane = makePane();
    EXPECT_EQ(pane->shortcutControl()->key(), std::nullopt);
    typeShortcut(*pane, Qt::Key_R, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_FALSE(pane->shortcutControl()->isRecording());
    // Three places must agree: the registry that holds the grab, the saved setting that survives a
    // restart, and the key the control shows.
    EXPECT_EQ(registry->heldKey(), kCtrlAltR);
    EXPECT_EQ(hotKeys->savedShortcut(), kCtrlAltR);
    EXPECT_EQ(pane->shortcutControl()->key(), kCtrlAltR);
    EXPECT_TRUE(pane->shortcutMessage()->text().isEmpty());

    // The clear button removes it.
    auto buttons = pane->shortcutControl()->findChildren<QAbstractButton*>();
    // With the count fixed at 2, last() is the clear button. Another button in the control would
    // make the click below hit the wrong one.
    ASSERT_EQ(buttons.size(), 2);
    buttons.last()->click();
    EXPECT_FALSE(registry->isGrabbed());
    EXPECT_EQ(hotKeys->savedShortcut(), std::nullopt);
    EXPECT_EQ(pane->shortcutControl()->key(), std::nullopt);
}

TEST_F(WBGeneralPreferencesTest, AShortcutWithoutModifierOrHeldElsewhereIsRefusedAndTheOldStays)
{
    hotKeys->changeShortcut(kCtrlAltR);
    auto pane = makePane();
    EXPECT_EQ(pane->shortcutControl()->key(), kCtrlAltR);

    // H without a modifier is refused by the rule that a shortcut needs one. Ctrl+Alt+H further
    // down passes that rule and fails because SetUp has it held by another program.
    typeShortcut(*pane, Qt::Key_H, Qt::NoModifier);
    EXPECT_TRUE(pane->shortcutMessage()->text().contains("needs Ctrl, Alt, Shift or Super"))
        << pane->shortcutMessage()->text().toStdString();
    EXPECT_EQ(registry->heldKey(), kCtrlAltR);
    EXPECT_EQ(pane->shortcutControl()->key(), kCtrlAltR);

    typeShortcut(*pane, Qt::Key_H, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(pane->shortcutMessage()->text(), "Another program already uses " +
                                                   WBShortcutRecorder::textForKey(kCtrlAltH) +
                                                   ". Choose another shortcut.");
    // Recording had let the old shortcut go, so the refusal must also have taken it back.
    EXPECT_EQ(registry->heldKey(), kCtrlAltR);
    EXPECT_EQ(hotKeys->savedShortcut(), kCtrlAltR);
    EXPECT_EQ(pane->shortcutControl()->key(), kCtrlAltR);
}

TEST_F(WBGeneralPreferencesTest, ASavedShortcutAnotherProgramHoldsAtLaunchIsSaidAsThePaneOpens)
{
    // Saved in an earlier run; another program took it since.
    defaults.setObject(WBHotKeyManager::kShortcutKey,
                       QVariantMap{{"keyCode", kH},
                                   {"modifierFlags", WBHotKeyManager::kControlKeyMask |
                                                         WBHotKeyManager::kAlternateKeyMask}});
    auto fake = std::make_unique<WBFakeGlobalShortcut>();
    registry = fake.get();
    registry->setHeldElsewhere({kCtrlAltH});
    // The assignment ends the old manager together with its fake, which is why the registry was
    // pointed at the new fake first.
    hotKeys = std::make_unique<WBHotKeyManager>(std::move(fake), defaults);
    auto pane = makePane();
    const QString held = "Another program already uses " +
                         WBShortcutRecorder::textForKey(kCtrlAltH) + ". Choose another shortcut.";
    // The shortcut stays the user's, and the pane says why it does nothing.
    EXPECT_EQ(pane->shortcutControl()->key(), kCtrlAltH);
    EXPECT_EQ(pane->shortcutMessage()->text(), held);

    // Typing into the field and leaving it as it was brings the same answer.
    auto* button = pane->shortcutControl()->findChild<QPushButton*>();
    // A click starts recording and Escape leaves it without a change, after which the saved
    // shortcut is registered again. The same two steps run below once the key is free.
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::keyClick(button, Qt::Key_Escape);
    EXPECT_EQ(pane->shortcutMessage()->text(), held);

    // Once the other program has let go, the next registration holds it and the message goes.
    registry->setHeldElsewhere({});
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::keyClick(button, Qt::Key_Escape);
    EXPECT_EQ(registry->heldKey(), kCtrlAltH);
    EXPECT_TRUE(pane->shortcutMessage()->text().isEmpty())
        << pane->shortcutMessage()->text().toStdString();
}

TEST_F(WBGeneralPreferencesTest, TheHotKeyLetsGoWhileTheUserTypesAndEscapeKeepsTheOldOne)
{
    hotKeys->changeShortcut(kCtrlAltR);
    auto pane = makePane();
    auto* button = pane->shortcutControl()->findChild<QPushButton*>();
    QTest::mouseClick(button, Qt::LeftButton);
    // While the grab is held, the system would take the combination before the field sees it, so
    // the user could not type the present shortcut again.
    EXPECT_FALSE(registry->isGrabbed());
    QTest::keyClick(button, Qt::Key_Escape);
    EXPECT_FALSE(pane->shortcutControl()->isRecording());
    EXPECT_EQ(registry->heldKey(), kCtrlAltR);
    EXPECT_EQ(pane->shortcutControl()->key(), kCtrlAltR);
}

TEST_F(WBGeneralPreferencesTest, WithoutSystemWideShortcutsThePaneSaysSoInPlaceOfTheControl)
{
    auto fake = std::make_unique<WBFakeGlobalShortcut>();
    // Set before the manager takes the fake, so the manager never sees shortcuts as available.
    fake->setAvailable(false);
    hotKeys = std::make_unique<WBHotKeyManager>(std::move(fake), defaults);
    auto pane = makePane();
    // makePane() shows the window, so isVisible() tells of the control itself and not of a hidden
    // parent.
    EXPECT_FALSE(pane->shortcutControl()->isVisible());
    EXPECT_TRUE(pane->shortcutMessage()->isVisible());
    EXPECT_EQ(pane->shortcutMessage()->text(),
              "No global hot key is available on this desktop: it needs an X11 session, or a "
              "desktop portal that offers global shortcuts.");
    // The setting about recording depends on a hot key, so its box is greyed out when there can be
    // none.
    for (QCheckBox* box : pane->findChildren<QCheckBox*>())
        if (box->text() == "The hot key also starts and stops a recording") {
            EXPECT_FALSE(box->isEnabled());
        }
}

TEST_F(WBGeneralPreferencesTest, TheSettingsWithoutCodeOfTheirOwnHaveTheirBoxes)
{
    auto pane = makePane();
    // Both keys are registered as true, so each box starts checked and one click must store false.
    // The boxes are found by their text, so a changed title has to be changed here too.
    for (const auto& [title, key] :
         {std::pair{"Wake the computer from sleep for reminders", "wakeFromSleep"},
          std::pair{"The hot key also starts and stops a recording", "hotkeyStartRecord"}}) {
        QCheckBox* found = nullptr;
        for (QCheckBox* box : pane->findChildren<QCheckBox*>())
            if (box->text() == QLatin1String(title))
                found = box;
        ASSERT_NE(found, nullptr) << title;
        EXPECT_TRUE(found->isChecked());
        found->click();
        EXPECT_FALSE(defaults.boolForKey(QLatin1String(key))) << key;
    }
}

TEST_F(WBGeneralPreferencesTest, HelpOpensTheGeneralAnchor)
{
    auto pane = makePane();
    pane->findChild<QAbstractButton*>("help")->click();
    EXPECT_EQ(helpAnchors, QStringList{"general_preferences"});
}

TEST_F(WBGeneralPreferencesTest, TheKeyboardGoesThroughTheControlsTopToBottom)
{
    auto pane = makePane();
    pane->soundPopUpButton()->setFocus();
    QStringList order;
    // Eight steps for seven stops: the last one must be the pop-up again, which shows that the tab
    // chain closes.
    for (int i = 0; i < 8; ++i) {
        QWidget* focus = pane->focusWidget();
        ASSERT_NE(focus, nullptr);
        // A button is noted by its text and another widget by its class name. The recorder's clear
        // button does not appear, so it is no stop here, where no shortcut is set.
        const auto* button = qobject_cast<QAbstractButton*>(focus);
        order << (button ? button->text() : QString::fromLatin1(focus->metaObject()->className()));
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    EXPECT_EQ(order, (QStringList{
                         "QComboBox", "Start Warblet when you log in",
                         "Show Warblet only in the system tray, without a taskbar entry",
                         "Wake the computer from sleep for reminders", "Click to record a shortcut",
                         "The hot key also starts and stops a recording", "?", "QComboBox"}));
}

TEST_F(WBGeneralPreferencesTest, WithoutItsLauncherStartAtLoginIsRefusedWithTheSheet)
{
    // Undoes what SetUp prepared, so the check of the launcher fails with ENOENT.
    ASSERT_TRUE(QFile::remove(helperPath));
    auto pane = makePane();
    pane->startAtLoginBox()->click();
    settle();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0].message,
              QStringLiteral("Warblet could not add an autostart entry: its login launcher "
                             "\u201c%1\u201d cannot be started: %2.")
                  .arg(helperPath, QString::fromLocal8Bit(strerror(ENOENT))));
    // The launcher is checked before anything is written, or the entry is taken back: either way
    // no entry may remain that starts a missing program.
    EXPECT_FALSE(QFile::exists(autostartFolder + "/org.warblet.Warblet.helper.desktop"));
    EXPECT_FALSE(pane->startAtLoginBox()->isChecked());
}
