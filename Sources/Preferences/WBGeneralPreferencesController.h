#pragma once

#include "WBAutostart.h"
#include "WBEventSound.h"
#include "WBGlobalShortcut.h"
#include "WBPreferencePaneServices.h"
#include "WBShortcutKey.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class WBHotKeyManager;
class WBShortcutRecorder;
class WBUserDefaults;

// The General pane: the reminders' alert sound, starting at login through the launcher's XDG
// autostart entry, the tray-only (menu-bar) mode kept in the user's Info.plist with the offer
// to relaunch, waking for reminders, and the shortcut of the global hot key.
class WBGeneralPreferencesController : public QWidget
{
    Q_OBJECT

public:
    struct Collaborators
    {
        WBUserDefaults& defaults;
        WBHotKeyManager& hotKeyManager;
        // The autostart entries of the user's session, and the launcher they start.
        WBAutostart autostart;
        QString helperPath;
        // The mode the application runs in, and the relaunch that quits it and starts it again.
        std::function<bool()> isMenuApp;
        std::function<void()> relaunch;
        // Stores the mode in the Info.plist; false with the reason when that fails.
        std::function<bool(bool isMenuApp, QString* error)> writeIsMenuApp;
        WBHelpOpener showHelpForAnchor;
        // The sound theme's folder, whose sounds the pop-up offers.
        QString soundsFolder;
    };

    explicit WBGeneralPreferencesController(const Collaborators& collaborators,
                                            QWidget* parent = nullptr);
    ~WBGeneralPreferencesController() override;

    // "No Beep", then the titles of the sound theme's alert sounds.
    QStringList systemSounds() const { return mSystemSounds; }
    // Read from the autostart entries at every call; false when they cannot be read.
    bool startAtLogin() const;
    void setStartAtLogin(bool startAtLogin);
    bool hideDockAndMenu() const;
    void setHideDockAndMenu(bool hideDockAndMenu);
    // Plays the sound chosen in the pop-up, after stopping the one playing.
    void soundChanged();
    void showGeneralPreferencesHelp();

    // The controls, for the tests.
    QComboBox* soundPopUpButton() const { return oSoundPopUpButton; }
    QCheckBox* startAtLoginBox() const { return mStartAtLoginBox; }
    QCheckBox* hideDockAndMenuBox() const { return mHideDockAndMenuBox; }
    WBShortcutRecorder* shortcutControl() const { return oShortcutControl; }
    QLabel* shortcutMessage() const { return mShortcutMessage; }
    // Where the chosen sound is previewed.
    const WBEventSound& previewedSound() const { return mSound; }

private:
    void p_buildSoundPopUp();
    void p_updateStartAtLogin();
    void p_updateHideDockAndMenu();
    void p_startAtLoginFailed(const WBAutostart::Error& error);
    void p_shortcutDidChange(const std::optional<WBShortcutKey>& key);
    void p_hotKeyRegistrationFinished(WBShortcutResult result);
    // The hot key's state in the message line: where the desktop decides, its trigger.
    void p_showHotKeyState();
    static QString p_unavailableText();
    static QString p_heldElsewhereText(const std::optional<WBShortcutKey>& key);
    static QString p_refusedText(const std::optional<WBShortcutKey>& key);
    // Why the shortcut in force stayed after the desktop's answer for the key.
    QString p_notChangedText(WBShortcutResult result, const std::optional<WBShortcutKey>& key);
    QCheckBox* p_settingBox(const QString& title, const QString& key);

    Collaborators mServices;
    QComboBox* oSoundPopUpButton;
    WBShortcutRecorder* oShortcutControl;
    QCheckBox* mStartAtLoginBox;
    QCheckBox* mHideDockAndMenuBox;
    QLabel* mShortcutMessage;
    QStringList mSystemSounds;
    WBEventSound mSound;
    // The shortcut the desktop is asked for.
    std::optional<WBShortcutKey> mRequestedKey;
};
