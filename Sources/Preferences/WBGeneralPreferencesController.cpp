/*
 * Builds the General pane and ties its controls to where their values live: plain settings in the
 * user defaults, start at login in the autostart entries, the shortcut in the hot key manager. The
 * p_update methods and p_showHotKeyState read the state back into the controls, so these follow
 * what was really stored. A shortcut change may be answered at once or later: p_shortcutDidChange
 * keeps a pending key in mRequestedKey, and p_hotKeyRegistrationFinished takes it out again to
 * report the outcome.
 */
#include "WBGeneralPreferencesController.h"

#include "WBAlertPresenter.h"
#include "WBHotKeyManager.h"
#include "WBLocalizedString.h"
#include "WBLogging.h"
#include "WBPreferencePane.h"
#include "WBReadableColors.h"
#include "WBShortcutRecorder.h"
#include "WBSoundTheme.h"
#include "WBUserDefaults.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <cerrno>
#include <cstring>
#include <utility>

namespace {

// These two keys are used in more than one method; the boxes made by p_settingBox get theirs as an
// argument.
const QString kSystemSoundKey = QStringLiteral("systemSound");
const QString kHideDockAndMenuKey = QStringLiteral("hideDockAndMenu");

} // namespace

WBGeneralPreferencesController::WBGeneralPreferencesController(const Collaborators& collaborators,
                                                               QWidget* parent)
    : QWidget(parent), mServices(collaborators), oSoundPopUpButton(new QComboBox(this)),
      oShortcutControl(new WBShortcutRecorder(this)), mStartAtLoginBox(new QCheckBox(this)),
      mHideDockAndMenuBox(new QCheckBox(this)), mShortcutMessage(new QLabel(this))
{
    // The sound list is made once per pane.
    mSystemSounds << WBLocalizedString("No Beep")
                  << WBSoundTheme::soundTitles(mServices.soundsFolder);

    auto* grid = new QGridLayout();
    grid->setColumnStretch(1, 1);
    grid->setHorizontalSpacing(10);
    WBPreferencePane::addRow(grid, WBLocalizedString("Reminder sound:"), oSoundPopUpButton);
    mStartAtLoginBox->setText(WBLocalizedString("Start Warblet when you log in"));
    WBPreferencePane::addRow(grid, QString(), mStartAtLoginBox);
    mHideDockAndMenuBox->setText(
        WBLocalizedString("Show Warblet only in the system tray, without a taskbar entry"));
    WBPreferencePane::addRow(grid, QString(), mHideDockAndMenuBox);
    QCheckBox* wakeBox =
        p_settingBox(WBLocalizedString("Wake the computer from sleep for reminders"),
                     QStringLiteral("wakeFromSleep"));
    WBPreferencePane::addRow(grid, QString(), wakeBox);
    mShortcutMessage->setWordWrap(true);
    // The label also shows a trigger description reported by the desktop; as plain text it cannot
    // be taken for markup.
    mShortcutMessage->setTextFormat(Qt::PlainText);
    mShortcutMessage->setObjectName(QStringLiteral("shortcutMessage"));
    // Without a way to a system-wide shortcut, the pane says so in place of the control.
    const bool hotKeyAvailable = mServices.hotKeyManager.isAvailable();
    // The message label either takes the control's place in this row or gets its own row below the
    // recording box, so it enters the grid once in both cases.
    WBPreferencePane::addRow(grid, WBLocalizedString("Recorder hot key:"),
                             hotKeyAvailable ? static_cast<QWidget*>(oShortcutControl)
                                             : mShortcutMessage);
    QCheckBox* startRecordBox =
        p_settingBox(WBLocalizedString("The hot key also starts and stops a recording"),
                     QStringLiteral("hotkeyStartRecord"));
    WBPreferencePane::addRow(grid, QString(), startRecordBox);
    if (hotKeyAvailable)
        WBPreferencePane::addRow(grid, QString(), mShortcutMessage);

    auto* help = WBPreferencePane::helpButton(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 14);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addWidget(help, 0, Qt::AlignRight);
    setMinimumWidth(500);
    // The keyboard goes through the controls as they stand, top to bottom.
    WBPreferencePane::setTabOrder({oSoundPopUpButton, mStartAtLoginBox, mHideDockAndMenuBox,
                                   wakeBox, oShortcutControl, startRecordBox, help});

    // The controls take their stored values before their signals are connected, so filling the
    // pane does not write a setting or play a sound.
    p_buildSoundPopUp();
    // The pop-up's rows are drawn as a menu's, with the menus' selection unless its list has one.
    WBReadableColors::makeSelectionReadable(oSoundPopUpButton->view());
    p_updateStartAtLogin();
    p_updateHideDockAndMenu();
    connect(oSoundPopUpButton, &QComboBox::activated, this, [this] {
        // The title is stored rather than the row number, so p_buildSoundPopUp can find the row
        // again with findText when the list of sounds has grown or shrunk.
        mServices.defaults.setObject(kSystemSoundKey, oSoundPopUpButton->currentText());
        soundChanged();
    });
    // clicked, unlike toggled, is not sent by setChecked. The p_update methods can therefore
    // correct the box after a failure without starting another change; with toggled, each
    // correction would come back here as a new request. The tray box below depends on the same
    // thing.
    connect(mStartAtLoginBox, &QCheckBox::clicked, this,
            [this](bool checked) { setStartAtLogin(checked); });
    connect(mHideDockAndMenuBox, &QCheckBox::clicked, this,
            [this](bool checked) { setHideDockAndMenu(checked); });
    connect(help, &QToolButton::clicked, this,
            &WBGeneralPreferencesController::showGeneralPreferencesHelp);

    // The shortcut control: the hot key lets go while the user types a new one.
    oShortcutControl->setKey(mServices.hotKeyManager.savedShortcut());
    // The two signals work as a pair: after a suspend, the hot key comes back through the resume
    // of recordingEnded.
    connect(oShortcutControl, &WBShortcutRecorder::recordingStarted, this,
            [this] { mServices.hotKeyManager.suspend(); });
    connect(oShortcutControl, &WBShortcutRecorder::recordingEnded, this,
            [this] { mServices.hotKeyManager.resume(); });
    connect(oShortcutControl, &WBShortcutRecorder::keyComboDidChange, this,
            &WBGeneralPreferencesController::p_shortcutDidChange);
    connect(&mServices.hotKeyManager, &WBHotKeyManager::hotKeyRegistrationFinished, this,
            &WBGeneralPreferencesController::p_hotKeyRegistrationFinished);
    connect(&mServices.hotKeyManager, &WBHotKeyManager::savedShortcutResultChanged, this,
            &WBGeneralPreferencesController::p_showHotKeyState);
    if (hotKeyAvailable) {
        p_showHotKeyState();
    } else {
        // On this branch the control was not put into the grid. As a child of the pane it would
        // still appear, at the top left corner over the other controls, so it is hidden.
        oShortcutControl->hide();
        startRecordBox->setEnabled(false);
        mShortcutMessage->setText(p_unavailableText());
    }
}

WBGeneralPreferencesController::~WBGeneralPreferencesController() = default;

// Makes a box for a setting that needs nothing beyond being stored. The value is read before
// toggled is connected, so setting up the box writes nothing back, and the key is copied into the
// lambda because it is used long after this call.
QCheckBox* WBGeneralPreferencesController::p_settingBox(const QString& title, const QString& key)
{
    auto* box = new QCheckBox(title, this);
    box->setChecked(mServices.defaults.boolForKey(key));
    connect(box, &QCheckBox::toggled, this,
            [this, key](bool checked) { mServices.defaults.setObject(key, checked); });
    return box;
}

void WBGeneralPreferencesController::p_buildSoundPopUp()
{
    oSoundPopUpButton->addItems(mSystemSounds);
    // "No Beep" stands apart from the sounds.
    oSoundPopUpButton->insertSeparator(1);
    // The separator takes index 1, so sounds stand one row lower here than in mSystemSounds: the
    // first sound is entry 1 there and row 2 here. Looking rows up by their text avoids reckoning
    // with that shift.
    const QString chosen = mServices.defaults.stringForKey(kSystemSoundKey);
    int index = oSoundPopUpButton->findText(chosen);
    // A setting of an earlier version (a sound's name, "Hero") shows the sound it stands for.
    const QString sound = WBSoundTheme::soundForSetting(chosen, mServices.soundsFolder);
    if (index < 0 && !sound.isEmpty())
        index = oSoundPopUpButton->findText(WBSoundTheme::titleForSound(sound));
    // When neither lookup finds a row, the index is -1 and the pop-up shows no choice, rather than
    // a sound that was not set.
    oSoundPopUpButton->setCurrentIndex(index);
}

// Plays the chosen sound as a sample. The previous one is stopped first, so going quickly through
// the list does not make sounds overlap, and choosing "No Beep" ends one still playing. That row
// is recognised by its index 0, because its title is translated.
void WBGeneralPreferencesController::soundChanged()
{
    mSound.stop();
    // "No Beep", or a title without a sound, plays nothing.
    const QString sound = oSoundPopUpButton->currentIndex() == 0
                              ? QString()
                              : WBSoundTheme::soundForSetting(oSoundPopUpButton->currentText(),
                                                              mServices.soundsFolder);
    QString error;
    if (!sound.isEmpty() && !mSound.play(sound, &error))
        WBLog(QStringLiteral("The sound %1 cannot be played: %2").arg(sound, error));
}

// A state that cannot be read counts as off. The error is dropped here; setStartAtLogin reads the
// state again and reports it.
bool WBGeneralPreferencesController::startAtLogin() const
{
    WBAutostart::State state;
    return mServices.autostart.read(&state) && state.on;
}

// Reads the state first, so that entries which cannot be read end in a message instead of a blind
// write; the value read is not used otherwise. The launcher is checked only for switching on, so
// the entry can still be removed when the launcher is gone.
void WBGeneralPreferencesController::setStartAtLogin(bool startAtLogin)
{
    WBAutostart::State state;
    WBAutostart::Error error;
    if (!mServices.autostart.read(&state, &error)) {
        p_startAtLoginFailed(error);
        return;
    }
    // An entry that would start nothing is not written.
    if (startAtLogin && !QFileInfo(mServices.helperPath).isExecutable()) {
        // A launcher that exists but may not be executed gives EACCES, a missing one ENOENT, so
        // the message built from strerror names the actual cause.
        const int code = QFileInfo::exists(mServices.helperPath) ? EACCES : ENOENT;
        p_startAtLoginFailed(
            {code, mServices.helperPath,
             WBLocalizedString("Warblet could not add an autostart entry: its login launcher "
                               "\u201c%1\u201d cannot be started: %2.")
                 .arg(mServices.helperPath, QString::fromLocal8Bit(strerror(code)))});
        return;
    }
    const bool done = startAtLogin ? mServices.autostart.enable(mServices.helperPath, &error)
                                   : mServices.autostart.disable(&error);
    if (!done) {
        p_startAtLoginFailed(error);
        return;
    }
    // Reads the entries back instead of trusting the argument, so the box shows what is now in
    // force.
    p_updateStartAtLogin();
}

void WBGeneralPreferencesController::p_startAtLoginFailed(const WBAutostart::Error& error)
{
    WBLog(QStringLiteral("Start at login failed: %1 (errno %2)")
              .arg(error.text, QString::number(error.code)));
    WBAlert alert;
    alert.title = WBLocalizedString("Start at Login Setting Failed");
    // The entry or folder, and the system's reason.
    alert.message = error.text;
    alert.critical = true;
    alert.window = window();
    // Afterwards the check box shows what the autostart entries really say.
    WBAlertPresenter::beginSheet(alert, [pane = QPointer(this)](int) {
        // The pane can be destroyed while the sheet is open; the QPointer is null by then and the
        // answer is dropped.
        if (pane)
            pane->p_updateStartAtLogin();
    });
}

void WBGeneralPreferencesController::p_updateStartAtLogin()
{
    mStartAtLoginBox->setChecked(startAtLogin());
}

bool WBGeneralPreferencesController::hideDockAndMenu() const
{
    return mServices.defaults.boolForKey(kHideDockAndMenuKey);
}

// Stores the mode in two places, and the order matters: writeIsMenuApp can fail, so it goes first,
// and the defaults are written only after it has succeeded. A missing writer is treated as a
// failure.
void WBGeneralPreferencesController::setHideDockAndMenu(bool hideDockAndMenu)
{
    QString error;
    // A mode that cannot be stored is reported, and nothing is offered: the setting keeps the
    // mode the next launch will really have.
    if (!mServices.writeIsMenuApp || !mServices.writeIsMenuApp(hideDockAndMenu, &error)) {
        WBAlert alert;
        alert.title = WBLocalizedString("Tray Setting Failed");
        alert.message = WBLocalizedString("Warblet could not store the setting: %1").arg(error);
        alert.critical = true;
        alert.window = window();
        WBAlertPresenter::beginSheet(alert, [pane = QPointer(this)](int) {
            if (pane)
                pane->p_updateHideDockAndMenu();
        });
        return;
    }
    mServices.defaults.setObject(kHideDockAndMenuKey, hideDockAndMenu);
    p_updateHideDockAndMenu();
    // Compares the new setting with the mode in use. Turning the box on in a program running
    // without tray mode offers a relaunch; turning it off again makes both equal, and nothing is
    // asked. Without the isMenuApp callback the offer is made each time.
    if (mServices.isMenuApp && mServices.isMenuApp() == hideDockAndMenu)
        return;
    WBAlert alert;
    alert.title = WBLocalizedString("Relaunch required");
    alert.message = WBLocalizedString("You must relaunch the application for this change to take "
                                      "effect.");
    alert.buttons = {WBLocalizedString("Relaunch"), WBLocalizedString("Later")};
    alert.window = window();
    // The answer is the button's place in the list above: 0 is "Relaunch", while "Later" leaves
    // the stored mode for the next launch. The callback is copied into the lambda, so it does not
    // depend on the pane still existing.
    WBAlertPresenter::beginSheet(alert, [relaunch = mServices.relaunch](int answer) {
        if (answer == 0 && relaunch)
            relaunch();
    });
}

// After a failed write this also takes back the tick the click had already changed, because the
// defaults still hold the old value.
void WBGeneralPreferencesController::p_updateHideDockAndMenu()
{
    mHideDockAndMenuBox->setChecked(hideDockAndMenu());
}

QString WBGeneralPreferencesController::p_unavailableText()
{
    return WBLocalizedString("No global hot key is available on this desktop: it needs an X11 "
                             "session, or a desktop portal that offers global shortcuts.");
}

// Tries a newly recorded shortcut and turns the manager's answer into a message. A key without a
// modifier is turned down before the manager is asked, so the shortcut in force is not touched. An
// empty key does go to changeShortcut.
void WBGeneralPreferencesController::p_shortcutDidChange(const std::optional<WBShortcutKey>& key)
{
    const QString text = WBShortcutRecorder::textForKey(key);
    QString message;
    // An earlier request is forgotten first, and only Pending sets the key again. After the other
    // answers, a late result finds no key and just makes the pane show the current state.
    mRequestedKey.reset();
    if (key && key->modifiers == Qt::NoModifier) {
        message = WBLocalizedString("%1 cannot be the hot key: a shortcut needs Ctrl, Alt, Shift "
                                    "or Super with its key.")
                      .arg(text);
    } else {
        switch (mServices.hotKeyManager.changeShortcut(key)) {
        case WBShortcutResult::Grabbed:
            // No message is needed: the empty text clears whatever an earlier try left in the
            // label.
            break;
        case WBShortcutResult::Pending:
            // The later signal brings a result but not the key, so the key is kept for the
            // message.
            mRequestedKey = key;
            message = WBLocalizedString("Asking the desktop for %1...").arg(text);
            break;
        case WBShortcutResult::HeldElsewhere:
            message = p_heldElsewhereText(key);
            break;
        case WBShortcutResult::Refused:
            message = p_refusedText(key);
            break;
        case WBShortcutResult::Cancelled:
            message = p_notChangedText(WBShortcutResult::Cancelled, key);
            break;
        case WBShortcutResult::Unavailable:
            message = p_unavailableText();
            break;
        }
    }
    // The control shows the shortcut in force: the new one, or the old one that stays.
    oShortcutControl->setKey(mServices.hotKeyManager.savedShortcut());
    mShortcutMessage->setText(message);
}

void WBGeneralPreferencesController::p_hotKeyRegistrationFinished(WBShortcutResult result)
{
    // Taking the key out and emptying the member in one step means that a request is reported once
    // at most; a second result without a new request finds nothing.
    const std::optional<WBShortcutKey> requested = std::exchange(mRequestedKey, std::nullopt);
    oShortcutControl->setKey(mServices.hotKeyManager.savedShortcut());
    // A success has no refusal to explain, and without a request from this pane there is no key to
    // name. Both cases show the general state instead.
    if (result == WBShortcutResult::Grabbed || !requested) {
        p_showHotKeyState();
        return;
    }
    mShortcutMessage->setText(p_notChangedText(result, requested));
}

// Names the shortcut that stays, read from the manager at the time of the call. Results other than
// Cancelled read as a refusal: with Ctrl+F9 asked for and Ctrl+F8 saved, the text says that the
// desktop refused Ctrl+F9 and the hot key stays Ctrl+F8. With nothing saved, it says that no hot
// key is set.
QString WBGeneralPreferencesController::p_notChangedText(WBShortcutResult result,
                                                         const std::optional<WBShortcutKey>& key)
{
    const std::optional<WBShortcutKey> saved = mServices.hotKeyManager.savedShortcut();
    const QString old = WBShortcutRecorder::textForKey(saved);
    const QString text = WBShortcutRecorder::textForKey(key);
    if (result == WBShortcutResult::Cancelled)
        return saved ? WBLocalizedString("The change was cancelled on the desktop: the hot key "
                                         "stays %1.")
                           .arg(old)
                     : WBLocalizedString("The change was cancelled on the desktop: no hot key "
                                         "is set.");
    return saved ? WBLocalizedString("The desktop refused %1: the hot key stays %2.").arg(text, old)
                 : WBLocalizedString("The desktop refused %1: no hot key is set.").arg(text);
}

// Serves both a key just tried in p_shortcutDidChange and the saved one in p_showHotKeyState, so
// the two give the same explanation.
QString WBGeneralPreferencesController::p_heldElsewhereText(const std::optional<WBShortcutKey>& key)
{
    return WBLocalizedString("Another program already uses %1. Choose another shortcut.")
        .arg(WBShortcutRecorder::textForKey(key));
}

QString WBGeneralPreferencesController::p_refusedText(const std::optional<WBShortcutKey>& key)
{
    return WBLocalizedString("%1 cannot be the hot key on this keyboard.")
        .arg(WBShortcutRecorder::textForKey(key));
}

// The order of the tests matters. Past the branch that clears the label, the desktop decides and a
// shortcut is saved, so the last four branches need not check either again. isPending comes before
// isRegistered, because an open request would otherwise read as one the desktop has not fulfilled.
// Where the desktop does not decide, a saved shortcut that was grabbed fails the first two tests
// and ends with an empty label.
void WBGeneralPreferencesController::p_showHotKeyState()
{
    WBHotKeyManager& hotKeys = mServices.hotKeyManager;
    const std::optional<WBShortcutKey> saved = hotKeys.savedShortcut();
    // A saved shortcut that is not in force says why; where the desktop decides, the pane
    // shows the trigger it reports.
    if (!hotKeys.isDecidedByDesktop() && saved &&
        hotKeys.savedShortcutResult() == WBShortcutResult::HeldElsewhere)
        mShortcutMessage->setText(p_heldElsewhereText(saved));
    else if (!hotKeys.isDecidedByDesktop() && saved &&
             hotKeys.savedShortcutResult() == WBShortcutResult::Refused)
        mShortcutMessage->setText(p_refusedText(saved));
    else if (!hotKeys.isDecidedByDesktop() || !saved)
        mShortcutMessage->clear();
    else if (hotKeys.isPending())
        mShortcutMessage->setText(WBLocalizedString("Asking the desktop for %1...")
                                      .arg(WBShortcutRecorder::textForKey(saved)));
    else if (!hotKeys.isRegistered())
        mShortcutMessage->setText(
            WBLocalizedString("The desktop has not set the hot key %1: record it again to ask "
                              "once more.")
                .arg(WBShortcutRecorder::textForKey(saved)));
    else if (hotKeys.triggerDescription().isEmpty())
        mShortcutMessage->setText(WBLocalizedString("The desktop has set the hot key."));
    else
        mShortcutMessage->setText(WBLocalizedString("The desktop has set the hot key to %1.")
                                      .arg(hotKeys.triggerDescription()));
}

// The opener is optional; without one the help button does nothing.
void WBGeneralPreferencesController::showGeneralPreferencesHelp()
{
    if (mServices.showHelpForAnchor)
        mServices.showHelpForAnchor(QStringLiteral("general_preferences"));
}
