// Pictures of the preferences window on each pane (and of the reminder sounds offered), of the
// custom-action editor and of the missing-actions window, drawn by the X11 platform into the
// build tree's screenshots folder; each one is checked for controls cut short.

#include "WBActionPanel.h"
#include "WBActionTextField.h"
#include "WBActionsFixture.h"
#include "WBActionsPreferencesController.h"
#include "WBActionsTableView.h"
#include "WBAllActionsController.h"
#include "WBAutostart.h"
#include "WBContrast.h"
#include "WBFakeAudioBackend.h"
#include "WBFakeGlobalShortcut.h"
#include "WBGeneralPreferencesController.h"
#include "WBHotKeyManager.h"
#include "WBImageCache.h"
#include "WBLv2EffectUnit.h"
#include "WBMenuBarMode.h"
#include "WBMissingActionsWindowController.h"
#include "WBPaletteContrast.h"
#include "WBPreferencesController.h"
#include "WBPreferencesWindow.h"
#include "WBRecordingManager.h"
#include "WBRecordingPreferencesController.h"
#include "WBShortcutRecorder.h"
#include "WBTimersDue.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolBar>
#include <QToolButton>

namespace {

// Whether every label and button of the window has room for its text: a wrapped label has
// the height of all its lines at its width, inside the window.
void expectNothingCutShort(QWidget* window, const QString& name)
{
    for (QWidget* child : window->findChildren<QWidget*>()) {
        // Hidden widgets are passed over, as their geometry need not have been laid out.
        if (!child->isVisible() ||
            !(qobject_cast<QLabel*>(child) || qobject_cast<QAbstractButton*>(child) ||
              qobject_cast<QComboBox*>(child)))
            continue;
        if (auto* label = qobject_cast<QLabel*>(child); label && label->wordWrap()) {
            // A wrapped label can be narrow and still whole, so its height is measured against
            // what its text needs at the width it was given.
            EXPECT_GE(label->height(), label->heightForWidth(label->width()))
                << name.toStdString() << ": \"" << label->text().toStdString() << "\"";
            // A label can be tall enough and still be pushed past the window's edge, so its
            // rectangle is also checked in the window's coordinates.
            const QRect inWindow(label->mapTo(window, QPoint(0, 0)), label->size());
            EXPECT_TRUE(window->rect().contains(inWindow))
                << name.toStdString() << ": \"" << label->text().toStdString() << "\"";
            continue;
        }
        // Labels that ignore their size cut their text to fit.
        if (auto* label = qobject_cast<QLabel*>(child);
            label && label->sizePolicy().horizontalPolicy() == QSizePolicy::Ignored)
            continue;
        // Unwrapped labels, buttons and pop-ups have to be at least as wide as their own minimum
        // hint. Their height is not checked.
        EXPECT_GE(child->width(), child->minimumSizeHint().width())
            << name.toStdString() << ": " << child->metaObject()->className() << " "
            << child->objectName().toStdString();
    }
}

void save(QWidget* window, const QString& name)
{
    // Saving a picture does not create folders, so the path is made first. Making one that already
    // exists succeeds.
    QDir().mkpath(QStringLiteral(WB_SCREENSHOTS_DIR));
    EXPECT_TRUE(window->grab().save(QStringLiteral(WB_SCREENSHOTS_DIR "/") + name + ".png"));
    // The check comes after the saving, so a failure still leaves a picture to look at.
    expectNothingCutShort(window, name);
}

WBAudioDevice device(const QString& uid, const QString& name, bool record, bool preview)
{
    return WBAudioDevice{uid, name, record, preview, true, -1};
}

class WBPreferencesScreenshots : public WBActionsFixture
{
protected:
    void SetUp() override
    {
        // The base goes first, since the home folder and the library's context used below come
        // from it.
        WBActionsFixture::SetUp();
        for (const char* folder :
             {"scripts", "apps", "system/applications", "pictures", ".local/share/applications"})
            QDir().mkpath(home.file(folder));
        defaults.registerDefaults({{"systemSound", "Hero"},
                                   {"hotkeyStartRecord", true},
                                   {"wakeFromSleep", true},
                                   {"gender", 1},
                                   {"selectedPreviewDeviceUID", "None"}});
        // Two devices can only record, the microphone and the output's monitor, and one can only
        // play. The long names also try the width of the pop-ups.
        backend.setDevices({device("alsa_input.pci-0000_00_1f.3.analog-stereo",
                                   "Built-in Audio Analog Stereo", true, false),
                            device("alsa_output.pci-0000_00_1f.3.analog-stereo.monitor",
                                   "Monitor of Built-in Audio Analog Stereo", true, false),
                            device("alsa_output.pci-0000_00_1f.3.analog-stereo",
                                   "Built-in Audio Analog Stereo", false, true)});
        // This has to be the uid of one of the recording devices set above.
        backend.setDefaultSource("alsa_input.pci-0000_00_1f.3.analog-stereo");
        engine = std::make_unique<WBRecordingManager>(&backend, lv2, defaults, QString());
        makeHotKeys({});
        for (const char* name : {"remind", "note", "desktop", "mail", "musicLibrary"}) {
            const QString handler =
                QMap<QString, QString>{{"remind", "WBRemindActionHandler"},
                                       {"note", "WBSaveAsNoteActionHandler"},
                                       {"desktop", "WBSaveToDesktopActionHandler"},
                                       {"mail", "WBMailActionHandler"},
                                       {"musicLibrary", "WBiTunesActionHandler"}}[name];
            // The position is the number of actions stored so far, counted before this one goes
            // in. From an empty library the built-in actions take 0 to 4, remind first and
            // musicLibrary last, which leaves 5 and 6 for the custom ones below.
            WBAction* action = insertAction(
                name, handler, true, context()->executeFetchRequest({"Action", {}, {}, 0}).size());
            action->setSystem(true);
            // The picture's name follows the action's, as in action_remind.png, except that
            // musicLibrary uses action_music.png.
            action->setIcon(QStringLiteral("action_%1.png")
                                .arg(QString(name) == "musicLibrary" ? "music" : name));
        }
        const QString script = home.file("scripts/transcribe.sh");
        // The script really exists and its owner may run it, so this action stands for a custom
        // one in working order.
        writeAll(script, "#!/bin/sh\n", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        insertAction("Transcribe", WBAction::kScriptHandlerClassName, true, 5)->setPath(script);
        missing = insertAction("Archive to Server", WBAction::kScriptHandlerClassName, true, 6);
        // No file is ever written at this path, which is what makes the action a missing one.
        missing->setPath(home.file("scripts/gone.sh"));
        // The panes' functions run when a pane is first shown, not here. They look up the hot key
        // manager at that moment, so a test can close the window, call makeHotKeys() and have the
        // next General pane use the new manager.
        preferences = std::make_unique<WBPreferencesController>(
            defaults,
            WBPreferencesController::Panes{
                [this] {
                    return new WBGeneralPreferencesController(
                        {defaults,
                         *hotKeys,
                         WBAutostart(home.file("autostart"), {}),
                         "/usr/bin/warblet-helper",
                         [] { return false; },
                         [] {},
                         WBMenuBarMode::writeIsMenuApp,
                         {},
                         "/usr/share/sounds/freedesktop/stereo"});
                },
                [this] {
                    return new WBRecordingPreferencesController({*engine, defaults, backend, {}});
                },
                [this] {
                    return new WBActionsPreferencesController(
                        {context(), [this] { return library->save(); }, {}});
                }});
    }
    // The preferences go first because their panes use the engine, the hot keys and the library.
    // The base comes last, since the others were built on what it holds.
    void TearDown() override
    {
        preferences.reset();
        engine.reset();
        WBActionsFixture::TearDown();
    }
    // The hot keys on a registry where other programs hold the keys, Ctrl+Alt+R saved.
    void makeHotKeys(const QList<WBShortcutKey>& heldElsewhere, bool available = true)
    {
        // Stored before the manager is made, because the manager takes up the saved shortcut at
        // its start. It is written on each call, so a shortcut recorded earlier in the test is
        // replaced. The key code 0x72 is the keysym of r.
        defaults.setObject(WBHotKeyManager::kShortcutKey,
                           QVariantMap{{"keyCode", 0x72},
                                       {"modifierFlags", WBHotKeyManager::kControlKeyMask |
                                                             WBHotKeyManager::kAlternateKeyMask}});
        // The registry is set up before it is handed over, as the test keeps no pointer to it
        // afterwards.
        auto registry = std::make_unique<WBFakeGlobalShortcut>();
        registry->setHeldElsewhere(heldElsewhere);
        registry->setAvailable(available);
        hotKeys = std::make_unique<WBHotKeyManager>(std::move(registry), defaults);
    }
    // Works from a closed window as well as an open one, and returns once the pane is in place and
    // drawn.
    void show(const QString& identifier)
    {
        QSignalSpy shown(preferences.get(), &WBPreferencesController::paneShown);
        if (!preferences->window()) {
            preferences->openPreferencesWindow();
            ASSERT_TRUE(shown.count() > 0 || shown.wait(3000));
        }
        // A new window opens on the pane stored last, which need not be the one asked for. When it
        // is, no click is needed.
        if (preferences->selectedIdentifier() != identifier) {
            // The opening has already been counted. Left in, it would satisfy the check below
            // before the new pane is in place.
            shown.clear();
            preferences->toolbarItem(identifier)->trigger();
            ASSERT_TRUE(shown.count() > 0 || shown.wait(3000));
        }
        ASSERT_TRUE(QTest::qWaitForWindowExposed(preferences->window()));
        // What was due to lay out and draw has run.
        ASSERT_TRUE(WBWaitForTimersDue(100));
    }
    // The custom-action editor open on the custom action; null when it did not open.
    WBActionPanel* openActionEditor()
    {
        show("Actions");
        auto* pane =
            qobject_cast<WBActionsPreferencesController*>(preferences->paneView("Actions"));
        // The ASSERT macros cannot be used in a function that returns a value, so failure is
        // passed on as null for the caller to assert.
        if (!pane)
            return nullptr;
        // Row 5 is Transcribe, after the five built-in actions in rows 0 to 4. The row is selected
        // first because the editor opens on the selection.
        pane->actionsTable()->selectRow(5);
        pane->editAction();
        WBActionPanel* editor = pane->actionPanel();
        return editor && QTest::qWaitForWindowExposed(editor) ? editor : nullptr;
    }

    // The backend and the effect factory stand before the engine that is built on them, so they
    // also outlive it.
    WBFakeAudioBackend backend;
    WBLv2EffectUnitFactory lv2{22050};
    std::unique_ptr<WBRecordingManager> engine;
    std::unique_ptr<WBHotKeyManager> hotKeys;
    std::unique_ptr<WBPreferencesController> preferences;
    // Not owned here: the action belongs to the library, so the pointer is of no use after the
    // base has been torn down.
    WBAction* missing = nullptr;
};

} // namespace

TEST_F(WBPreferencesScreenshots, EachPaneOfThePreferencesWindow)
{
    show("General");
    save(preferences->window(), "preferences-general");
    // The reminder sounds by their titles, the pop-up open.
    auto* general = qobject_cast<WBGeneralPreferencesController*>(preferences->paneView("General"));
    ASSERT_NE(general, nullptr);
    general->soundPopUpButton()->showPopup();
    // The open list is a window of its own. A picture of the preferences window would not contain
    // it, so it is waited for and drawn separately.
    QWidget* list = general->soundPopUpButton()->view()->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
    ASSERT_TRUE(WBWaitForTimersDue(100));
    EXPECT_TRUE(
        list->grab().save(QStringLiteral(WB_SCREENSHOTS_DIR "/preferences-general-sounds.png")));
    general->soundPopUpButton()->hidePopup();
    show("Recording");
    save(preferences->window(), "preferences-recording");
    show("Actions");
    save(preferences->window(), "preferences-actions");
    // The narrowest the window gets is the width of its narrowest pane.
    int narrowest = INT_MAX;
    QString name;
    // Each pane is shown in turn and the least width is kept. On a tie the first pane stays, as
    // the comparison is strict.
    for (const QString& identifier : WBPreferencesController::toolbarDefaultItemIdentifiers()) {
        show(identifier);
        if (preferences->window()->width() < narrowest) {
            narrowest = preferences->window()->width();
            name = identifier;
        }
    }
    // The loop ends on the last pane, so the narrowest has to be brought back for its picture.
    show(name);
    save(preferences->window(), "preferences-narrowest");
    // With less room than its hint a toolbar folds items away behind an extension button, so the
    // narrowest pane must still leave space for them all.
    EXPECT_GE(narrowest, preferences->window()->toolbar()->sizeHint().width());
}

TEST_F(WBPreferencesScreenshots, TheCustomActionEditor)
{
    WBActionPanel* editor = openActionEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(WBWaitForTimersDue(100));
    save(editor, "action-editor");
    editor->closeActionPanel(0);
}

TEST_F(WBPreferencesScreenshots, TheMissingActionsWindow)
{
    // Makes sure the script is absent. Removing a file that is not there only returns false.
    QFile::remove(home.file("scripts/gone.sh"));
    WBMissingActionsWindowController window(context(), {missing});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(WBWaitForTimersDue(100));
    save(&window, "missing-actions");
}

TEST_F(WBPreferencesScreenshots, TheGeneralPanesMessagesShowWhole)
{
    show("General");
    auto* general = qobject_cast<WBGeneralPreferencesController*>(preferences->paneView("General"));
    ASSERT_NE(general, nullptr);
    // The height taken next is the measure for the rest of the test, so no message may be showing
    // yet.
    ASSERT_TRUE(general->shortcutMessage()->text().isEmpty());
    const int withoutMessage = preferences->window()->height();

    // A key without a modifier, typed once the window has its size: the window takes the room
    // the message asks for.
    auto* field = general->shortcutControl()->findChild<QPushButton*>();
    // The click starts the recording, and the next key typed is taken as the shortcut.
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClick(field, Qt::Key_F5);
    EXPECT_EQ(general->shortcutMessage()->text().toStdString(),
              "F5 cannot be the hot key: a shortcut needs Ctrl, Alt, Shift or Super with its key.");
    // The window may reach its new height only after some events have run, so the height is waited
    // for and not read at once.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return preferences->window()->height() > withoutMessage; }, 3000));
    ASSERT_TRUE(WBWaitForTimersDue(100));
    save(preferences->window(), "preferences-general-no-modifier");
    // The user stays where they were.
    EXPECT_EQ(QApplication::focusWidget(), field);

    // Without the message the window fits the pane again.
    QTest::mouseClick(field, Qt::LeftButton);
    // A valid shortcut clears the message. It also becomes the saved one, until makeHotKeys()
    // below writes Ctrl+Alt+R over it.
    QTest::keyClick(field, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(general->shortcutMessage()->text().isEmpty())
        << general->shortcutMessage()->text().toStdString();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return preferences->window()->height() == withoutMessage; }, 3000));

    // The saved shortcut is another program's at launch: the pane says so as it opens.
    preferences->window()->close();
    // The one key held elsewhere is the one makeHotKeys() saves, so the new manager meets the
    // conflict as it starts.
    makeHotKeys({WBShortcutKey{0x72, Qt::ControlModifier | Qt::AltModifier}});
    show("General");
    // The earlier pane went with its window, so the pointer has to be fetched again.
    general = qobject_cast<WBGeneralPreferencesController*>(preferences->paneView("General"));
    ASSERT_NE(general, nullptr);
    EXPECT_EQ(general->shortcutMessage()->text().toStdString(),
              "Another program already uses Ctrl+Alt+R. Choose another shortcut.");
    save(preferences->window(), "preferences-general-hot-key-held");

    // A desktop without system-wide shortcuts: the message stands in place of the control.
    preferences->window()->close();
    // Nothing is held elsewhere this time. The registry as a whole is unavailable, which calls for
    // a different message.
    makeHotKeys({}, false);
    show("General");
    general = qobject_cast<WBGeneralPreferencesController*>(preferences->paneView("General"));
    ASSERT_NE(general, nullptr);
    EXPECT_TRUE(general->shortcutMessage()->text().startsWith("No global hot key is available"));
    save(preferences->window(), "preferences-general-no-hot-key");
}

TEST_F(WBPreferencesScreenshots, ASelectedActionReadsWellWhetherTheListHasTheFocusOrNot)
{
    show("Actions");
    auto* pane = qobject_cast<WBActionsPreferencesController*>(preferences->paneView("Actions"));
    ASSERT_NE(pane, nullptr);
    WBActionsTableView* table = pane->actionsTable();
    // The platform's own selected text on its selection, and what text needs.
    const QPalette platform = QApplication::palette();
    // 4.5 to 1 is the usual least contrast for body text. A platform whose own selection reaches 7
    // raises the floor to 7, while one that reaches only 3 leaves it at 4.5.
    const double floor = std::max(4.5, WBContrast(platform.color(QPalette::HighlightedText).rgb(),
                                                  platform.color(QPalette::Highlight).rgb()));
    // A built-in action ("Built-in") and a custom one (its script's name).
    for (const int row : {0, 5}) {
        // Selecting the row does not settle where the focus is, so each row is drawn in both
        // states below.
        table->selectRow(row);
        for (const bool focused : {false, true}) {
            if (focused)
                table->setFocus(Qt::OtherFocusReason);
            else
                pane->findChild<QToolButton*>(QStringLiteral("help"))
                    ->setFocus(Qt::OtherFocusReason);
            // Qt paints a selection from a different colour group when its window or widget is not
            // active, so the focus must really have moved before the picture is taken.
            ASSERT_TRUE(QTest::qWaitFor([&] { return table->hasFocus() == focused; }, 3000));
            ASSERT_TRUE(WBWaitForTimersDue(100));
            const QModelIndex name = table->model()->index(row, WBAllActionsController::NameColumn);
            // The name and the path are measured in the rectangles this computes from the cell, so
            // each text is judged on its own.
            const WBActionTextField::Rects rects =
                WBActionTextField::recalculateRects(table->visualRect(name));
            // visualRect() counts from the viewport's corner, so the viewport is drawn and not the
            // whole table, whose frame or header would shift the rectangles.
            const QImage picture = table->viewport()->grab().toImage();
            EXPECT_GE(WBTextContrast(picture, rects.name), floor)
                << "row " << row << " focused " << focused;
            EXPECT_GE(WBTextContrast(picture, rects.path), floor)
                << "row " << row << " focused " << focused;
            // Both rows are measured, but only the custom one is saved as a picture, once without
            // the focus and once with it.
            if (row == 5)
                save(preferences->window(), focused ? "preferences-actions-selected"
                                                    : "preferences-actions-selected-unfocused");
        }
    }
}

TEST_F(WBPreferencesScreenshots, EveryTextOfThePanesAndTheEditorReadsOnItsBackground)
{
    for (const QString& identifier : WBPreferencesController::toolbarDefaultItemIdentifiers()) {
        show(identifier);
        // The texts found are joined and compared with an empty string, so a failure prints which
        // ones they are.
        EXPECT_EQ(WBUnreadableTextColours(preferences->window()).join("; ").toStdString(), "")
            << identifier.toStdString();
    }
    // The editor is opened after the loop because openActionEditor() switches to the Actions pane
    // itself.
    WBActionPanel* editor = openActionEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(WBUnreadableTextColours(editor).join("; ").toStdString(), "");
    editor->closeActionPanel(0);

    // The reminder sounds' pop-up as drawn, on its chosen row.
    show("General");
    auto* general = qobject_cast<WBGeneralPreferencesController*>(preferences->paneView("General"));
    ASSERT_NE(general, nullptr);
    QComboBox* sounds = general->soundPopUpButton();
    sounds->showPopup();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sounds->view()->window()));
    ASSERT_TRUE(WBWaitForTimersDue(100));
    // The current row is the one drawn as chosen, and its rectangle is in the coordinates of the
    // viewport drawn below.
    const QRect chosen = sounds->view()->visualRect(sounds->view()->currentIndex());
    EXPECT_GE(WBTextContrast(sounds->view()->viewport()->grab().toImage(), chosen), 4.5);
    sounds->hidePopup();
}

TEST_F(WBPreferencesScreenshots, AnActionRowThatIsNotSelectedReadsWell)
{
    show("Actions");
    auto* pane = qobject_cast<WBActionsPreferencesController*>(preferences->paneView("Actions"));
    ASSERT_NE(pane, nullptr);
    WBActionsTableView* table = pane->actionsTable();
    // A selected row is drawn in the selection's colours, so the selection is cleared first. That
    // leaves the fixed 4.5 as the measure here.
    table->clearSelection();
    ASSERT_TRUE(WBWaitForTimersDue(100));
    // The built-in actions ("Built-in"), a custom one (its script's name) and one whose script
    // is gone.
    for (int row = 0; row < table->model()->rowCount(); ++row) {
        const QModelIndex name = table->model()->index(row, WBAllActionsController::NameColumn);
        // Only rows in view are drawn, so each is scrolled to first. Its rectangle is asked for
        // after the scrolling, which may have moved it.
        table->scrollTo(name);
        // Lets the layout and drawing that the scrolling made due run before the picture is taken.
        ASSERT_TRUE(WBWaitForTimersDue(0));
        const QImage picture = table->viewport()->grab().toImage();
        const WBActionTextField::Rects rects =
            WBActionTextField::recalculateRects(table->visualRect(name));
        // The row number in the message tells which kind failed: 0 to 4 are built in, 5 is the
        // working script and 6 the one whose script is gone.
        EXPECT_GE(WBTextContrast(picture, rects.name), 4.5) << "row " << row;
        EXPECT_GE(WBTextContrast(picture, rects.path), 4.5) << "row " << row;
    }
    save(preferences->window(), "preferences-actions-unselected");
}
