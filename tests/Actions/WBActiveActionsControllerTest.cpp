// The Action entity and the actions controller: seeding, menus, the current action and dispatch.

#include "WBActiveActionsController.h"
#include "WBActionButton.h"
#include "WBActionsFixture.h"
#include "WBActionsRecorder.h"
#include "WBFolder.h"
#include "WBNote.h"
#include "WBPropertyList.h"
#include "WBStoreTypes.h"
#include "WBTimersDue.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QWidget>

namespace {

// Stands in for the recorder, so that a test decides whether there is a take and counts how often
// the controller asks for a stop. The controller gets its address, so a change of recording takes
// effect on the next call without a new wake().
class FakeRecorder : public WBActionsRecorder
{
public:
    // Only counts. It leaves recording as it is, so a stop does not take the recording away from
    // the action that follows.
    void stopRecordingAndPlayback() override { ++stops; }
    bool hasRecording() const override { return recording; }
    int stops = 0;
    bool recording = false;
};

// Gives one entry of the system actions list. Icon and filename are the same for each row, and the
// name is not what menus show: the row named "desktop" appears under its handler's title, "Save to
// Desktop".
QVariantMap row(const char* name, const char* handler, bool active = true)
{
    return {{QStringLiteral("name"), QString::fromLatin1(name)},
            {QStringLiteral("active"), active},
            {QStringLiteral("handler"), QString::fromLatin1(handler)},
            {QStringLiteral("icon"), QStringLiteral("action_mail.png")},
            {QStringLiteral("filename"), QString()}};
}

// Keeps the order of the items, so a comparison with the result checks the menu's order as well as
// its texts.
QStringList titles(const QList<QAction*>& items)
{
    QStringList list;
    for (QAction* item : items)
        list.append(item->text());
    return list;
}

// SetUp() only writes the list and TearDown() only clears up. The controller exists from wake()
// on, which lets a test replace the list or insert actions before anything is seeded.
class WBActiveActionsControllerTest : public WBActionsFixture
{
protected:
    void SetUp() override
    {
        WBActionsFixture::SetUp();
        list = home.file(QStringLiteral("SystemActions.plist"));
        // The file's order differs from the title order: Send Mail stands first here, but fourth
        // after seeding.
        writeList({row("mail", "WBMailActionHandler"), row("musicLibrary", "WBiTunesActionHandler"),
                   row("desktop", "WBSaveToDesktopActionHandler"),
                   row("note", "WBSaveAsNoteActionHandler"),
                   row("remind", "WBRemindActionHandler")});
    }
    void TearDown() override
    {
        // The controller works on the base fixture's context and services, so it goes before the
        // base clears up.
        controller.reset();
        WBActionsFixture::TearDown();
    }
    // A failed assertion in a helper returns from the helper only. The test is marked as failed
    // but goes on with the old file.
    void writeList(const QVariantList& rows) { ASSERT_TRUE(WBPropertyList::writeFile(list, rows)); }
    // Makes the controller as the main interface does at launch.
    void wake()
    {
        // Without this the old controller would live until the assignment below, and two would
        // briefly share the context and the menus.
        controller.reset();
        controller =
            std::make_unique<WBActiveActionsController>(context(), defaults, &recorder, services());
        // The path, the menu and the item are set before awakeFromNib(), whose results (the seeded
        // actions, the filled menu, the item's text) the tests read straight after wake().
        controller->setSystemActionsPath(list);
        controller->setMainActionsMenu(&mainActions);
        controller->setCurrentActionItem(&currentItem);
        controller->awakeFromNib();
    }
    void relaunch()
    {
        // Saved first so that the next launch finds the actions and their order in the store. The
        // controller is dropped before launch() because it was built on the context of the run
        // that ends here.
        ASSERT_TRUE(library->save());
        controller.reset();
        launch();
        wake();
    }
    QStringList sortedTitles()
    {
        // Each entry joins title and sort value, as in "Remind=0" or "Send Mail=-1", so one
        // comparison covers the order, the titles and the numbers stored for them.
        QStringList names;
        for (WBAction* action : controller->arrangedObjects())
            names.append(QStringLiteral("%1=%2").arg(action->displayName()).arg(action->sort()));
        return names;
    }
    // The menus' deferred rebuild (0.1 s) has run.
    static void waitForRebuild() { EXPECT_TRUE(WBWaitForTimersDue(100)); }

    QString list;
    QMenu mainActions;
    QAction currentItem{QStringLiteral("Perform Action")};
    FakeRecorder recorder;
    // Declared after the menu, the item and the recorder, whose addresses it is given. Members are
    // destroyed in reverse order, so the controller goes before them.
    std::unique_ptr<WBActiveActionsController> controller;
};

} // namespace

// The entity

TEST_F(WBActionsFixture, DisplayNameIsTheHandlersTitleExceptForCustomScripts)
{
    EXPECT_EQ(
        insertAction(QStringLiteral("X"), QStringLiteral("WBAppleScriptActionHandler"), true, 0)
            ->displayName(),
        QStringLiteral("X"));
    // The stored name "mail" plays no part here: with a handler other than the custom script's,
    // the title comes from the handler.
    EXPECT_EQ(insertAction(QStringLiteral("mail"), QStringLiteral("WBMailActionHandler"), true, 0)
                  ->displayName(),
              QStringLiteral("Send Mail"));
    // An unknown handler class gives a null string, which is stricter than an empty one. The
    // stored name "y" is not used as a substitute.
    EXPECT_TRUE(insertAction(QStringLiteral("y"), QStringLiteral("NoSuchClass"), true, 0)
                    ->displayName()
                    .isNull());
    // A new action counts as a custom script, sorted after everything made before it.
    auto* custom = static_cast<WBAction*>(context()->insertNewObject(QStringLiteral("Action")));
    EXPECT_EQ(custom->handler(), QStringLiteral("WBAppleScriptActionHandler"));
    EXPECT_FALSE(custom->isSystemAction());
    // The sort value is the time of creation in seconds, so a later action has the larger number.
    // The tolerance of 5 covers the time between the insertion and this line.
    EXPECT_NEAR(custom->sort(),
                WBStoreDate::secondsSinceReferenceDate(QDateTime::currentDateTimeUtc()), 5.0);
}

TEST_F(WBActionsFixture, IconsMeasure32PointsAndAMissingFileGivesNone)
{
    const QString png = home.file(QStringLiteral("icon.png"));
    // The picture is 4:3. Scaled with its proportions alone it would measure 32 by 24, so this
    // case shows that the result is square whatever the source. The pixels stay uninitialised, as
    // only the size is compared.
    QImage(64, 48, QImage::Format_ARGB32).save(png);
    WBAction* action =
        insertAction(QStringLiteral("a"), QStringLiteral("WBMailActionHandler"), true, 0);
    // The three forms an icon can take: empty, a bare name, and a full path.
    for (const QString& icon : {QString(), QStringLiteral("action_note.png"), png}) {
        action->setIcon(icon);
        EXPECT_EQ(action->imageFromIconPath().size(), QSize(32, 32)) << icon.toStdString();
    }
    // An icon that is set but cannot be found gives a null image, unlike the empty icon above,
    // which gives one of 32 by 32. The bare name below follows the same rule.
    action->setIcon(home.file(QStringLiteral("none.png")));
    EXPECT_TRUE(action->imageFromIconPath().isNull());
    action->setIcon(QStringLiteral("none.png"));
    EXPECT_TRUE(action->imageFromIconPath().isNull());
}

TEST_F(WBActionsFixture, CanDeactivateAllButTheOnlyActiveAction)
{
    WBAction* first =
        insertAction(QStringLiteral("a"), QStringLiteral("WBMailActionHandler"), true, 0);
    WBAction* second =
        insertAction(QStringLiteral("b"), QStringLiteral("WBMailActionHandler"), true, 1);
    EXPECT_TRUE(first->canDeactivate());
    EXPECT_TRUE(second->canDeactivate());
    second->setActive(false);
    // The first is now the last active action, so turning it off would leave none. The second is
    // already off, so the answer for it stays true.
    EXPECT_FALSE(first->canDeactivate());
    EXPECT_TRUE(second->canDeactivate());
}

TEST_F(WBActionsFixture, PathFollowsTheScriptAndClearsWithAnEmptyPath)
{
    const QString script = home.file(QStringLiteral("script.sh"));
    writeAll(script, "#!/bin/sh\n");
    WBAction* action =
        insertAction(QStringLiteral("a"), QStringLiteral("WBAppleScriptActionHandler"), true, 0);
    action->setPath(script);
    EXPECT_EQ(action->path(), script);
    // Saved and launched again so that the path below comes from the stored record and not from
    // the object that setPath() was called on.
    ASSERT_TRUE(library->save());
    launch();
    auto* stored = static_cast<WBAction*>(
        context()->executeFetchRequest({QStringLiteral("Action"), {}, {}, 0}).first());
    // Nothing tells the entity about the new name. path() has to find the file through its alias,
    // and it looks anew at each call: the same object answers with the new name here and with an
    // empty path once the file is gone.
    ASSERT_TRUE(QFile::rename(script, home.file(QStringLiteral("renamed.sh"))));
    EXPECT_EQ(stored->path(), home.file(QStringLiteral("renamed.sh")));
    QFile::remove(home.file(QStringLiteral("renamed.sh")));
    EXPECT_TRUE(stored->path().isEmpty());
    stored->setPath(QString());
    EXPECT_TRUE(stored->alias().isEmpty());
}

// Seeding and the menus

TEST_F(WBActiveActionsControllerTest, FreshStoreSeedsTheListInTitleOrderAndTheFirstIsCurrent)
{
    wake();
    // Sorted by title, not by row name: "desktop" comes first among the names, yet Save to Desktop
    // gets 2. The values count up from 0 in that order.
    EXPECT_EQ(sortedTitles(),
              (QStringList{QStringLiteral("Remind=0"), QStringLiteral("Save as Note=1"),
                           QStringLiteral("Save to Desktop=2"), QStringLiteral("Send Mail=3"),
                           QStringLiteral("Send to Music Library=4")}));
    for (WBAction* action : controller->arrangedObjects())
        EXPECT_TRUE(action->isSystemAction());
    // Asserted, since the lines below go through the pointer and would crash on null.
    ASSERT_NE(controller->currentAction(), nullptr);
    EXPECT_EQ(controller->currentAction()->displayName(), QStringLiteral("Remind"));
    // The current action is kept in the defaults as the text of its object ID, and that is written
    // even though the user has chosen nothing yet.
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("defaultAction")),
              controller->currentAction()->stringFromObjectID());
    EXPECT_EQ(currentItem.text(), QStringLiteral("Remind"));
    EXPECT_EQ(titles(controller->actionsMenu()->actions()),
              (QStringList{QStringLiteral("Remind"), QStringLiteral("Save as Note"),
                           QStringLiteral("Save to Desktop"), QStringLiteral("Send Mail"),
                           QStringLiteral("Send to Music Library")}));
    const QList<QAction*> items = mainActions.actions();
    ASSERT_EQ(items.size(), 5);
    for (int i = 0; i < 5; ++i) {
        // The digit keys have consecutive codes, so item 0 gets Ctrl+Alt+1 and item 4 gets
        // Ctrl+Alt+5.
        EXPECT_EQ(items[i]->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key(Qt::Key_1 + i)));
        EXPECT_EQ(items[i]->property("selector").toString(),
                  QStringLiteral("performActionWithMenuItem"));
    }
}

TEST_F(WBActiveActionsControllerTest, RelaunchesAddNothingKeepTheUsersOrderAndTheCurrentAction)
{
    wake();
    // The user moves Send Mail to the top and chooses Save to Desktop from the pop-up.
    WBAction* mail = nullptr;
    for (WBAction* action : controller->arrangedObjects())
        if (action->handler() == QStringLiteral("WBMailActionHandler"))
            mail = action;
    // Below the lowest seeded value, 0, so Send Mail goes first while the others keep their
    // numbers. That leaves a gap at 3 which later launches must not close.
    mail->setSort(-1.0);
    // Without a take the trigger below would run nothing and would leave the current action as it
    // was.
    recorder.recording = true;
    // The pop-up still has the order it got in wake(), as the rebuild after setSort() is deferred.
    // Index 2 is therefore Save to Desktop; in the new order it would be Save as Note.
    controller->actionsMenu()->actions().at(2)->trigger();
    EXPECT_EQ(controller->currentAction()->displayName(), QStringLiteral("Save to Desktop"));
    EXPECT_TRUE(QFileInfo::exists(home.file(QStringLiteral("Desktop/Recording.mov"))));
    EXPECT_EQ(recorder.stops, 1);

    // Launched twice, so that anything added at each launch would show up in the comparison below.
    relaunch();
    relaunch();
    EXPECT_EQ(sortedTitles(),
              (QStringList{QStringLiteral("Send Mail=-1"), QStringLiteral("Remind=0"),
                           QStringLiteral("Save as Note=1"), QStringLiteral("Save to Desktop=2"),
                           QStringLiteral("Send to Music Library=4")}));
    ASSERT_NE(controller->currentAction(), nullptr);
    EXPECT_EQ(controller->currentAction()->displayName(), QStringLiteral("Save to Desktop"));
    EXPECT_EQ(titles(mainActions.actions()).first(), QStringLiteral("Send Mail"));

    // A later list with one more row, and a renamed row: both come after every stored action.
    writeList({row("mail", "WBMailActionHandler"), row("musicLibrary", "WBiTunesActionHandler"),
               row("desktop", "WBSaveToDesktopActionHandler"),
               row("note", "WBSaveAsNoteActionHandler"), row("remind", "WBRemindActionHandler"),
               row("mail2", "WBMailActionHandler", false)});
    relaunch();
    // The added row has the same handler as the first one and still becomes an action of its own,
    // so a row does not count as known by its handler alone.
    EXPECT_EQ(sortedTitles().size(), 6);
    // The highest stored value is 4, left from Send to Music Library, so the new action gets 5.
    EXPECT_EQ(sortedTitles().last(), QStringLiteral("Send Mail=5"));
    // The new row is inactive: it is among the arranged objects but gets no menu item.
    EXPECT_EQ(mainActions.actions().size(), 5);
}

TEST_F(WBActiveActionsControllerTest, MissingOrDamagedListSeedsNothing)
{
    // The top level is a dictionary, where writeList() stores an array of rows.
    writeAll(list, "<plist><dict/></plist>");
    wake();
    EXPECT_TRUE(controller->arrangedObjects().isEmpty());
    EXPECT_EQ(controller->currentAction(), nullptr);
    // With no current action the recorder is still asked to stop, but no handler runs, so no end
    // is announced.
    controller->performCurrentAction();
    EXPECT_EQ(recorder.stops, 1);
    EXPECT_EQ(endNotices, 0);
}

TEST_F(WBActiveActionsControllerTest, ADeletedOrDeactivatedCurrentActionGivesWayToTheFirstActive)
{
    wake();
    WBAction* remind = controller->currentAction();
    context()->deleteObject(remind);
    // Not performed even before the rebuild.
    controller->performCurrentAction();
    EXPECT_EQ(endNotices, 0);
    // The successor is chosen in the deferred rebuild, so it can be read only after this wait.
    waitForRebuild();
    ASSERT_NE(controller->currentAction(), nullptr);
    EXPECT_EQ(controller->currentAction()->displayName(), QStringLiteral("Save as Note"));
    EXPECT_EQ(mainActions.actions().size(), 4);

    controller->currentAction()->setActive(false);
    waitForRebuild();
    // Remind is deleted and Save as Note is off, which makes Save to Desktop, with sort value 2,
    // the first active action.
    EXPECT_EQ(controller->currentAction()->displayName(), QStringLiteral("Save to Desktop"));
    EXPECT_EQ(currentItem.text(), QStringLiteral("Save to Desktop"));

    // Deactivating another action keeps the current one.
    controller->arrangedObjects().last()->setActive(false);
    waitForRebuild();
    EXPECT_EQ(controller->currentAction()->displayName(), QStringLiteral("Save to Desktop"));
}

TEST_F(WBActiveActionsControllerTest, MainMenuItemsPerformWithoutChangingTheCurrentAction)
{
    wake();
    WBActionButton button(controller.get());
    button.resize(200, 60);
    EXPECT_EQ(button.title(), QStringLiteral("Remind"));
    EXPECT_EQ(button.iconSize(), QSize(32, 32));

    recorder.recording = true;
    // Unlike the pop-up, the main menu performs an action without making it the current one, so
    // Remind stays current below.
    controller->performActionWithMenuItem(mainActions.actions().at(2)); // Save to Desktop
    EXPECT_TRUE(QFileInfo::exists(home.file(QStringLiteral("Desktop/Recording.mov"))));
    EXPECT_EQ(controller->currentAction()->displayName(), QStringLiteral("Remind"));
    EXPECT_EQ(endNotices, 1);
    EXPECT_EQ(recorder.stops, 1);

    recorder.recording = false;
    // Whether the item is valid follows the recorder at the moment of asking. The same item is
    // refused without a take and accepted with one.
    EXPECT_FALSE(controller->validateMenuItem(mainActions.actions().first()));
    recorder.recording = true;
    EXPECT_TRUE(controller->validateMenuItem(mainActions.actions().first()));

    controller->actionsMenu()->actions().at(1)->trigger(); // Save as Note becomes current
    // The button follows the change at once, with no wait for a rebuild.
    EXPECT_EQ(button.title(), QStringLiteral("Save as Note"));
    EXPECT_TRUE(QFileInfo::exists(library->notesFolder() + QStringLiteral("/Recording.mov")));
}

TEST_F(WBActiveActionsControllerTest, TenActiveActionsGetTheDigitKeysAndAnEleventhNone)
{
    // An empty list seeds nothing, so the menu holds just the actions inserted here, and its
    // indexes match their numbers.
    writeList({});
    for (int i = 0; i < 11; ++i)
        insertAction(QStringLiteral("custom %1").arg(i),
                     QStringLiteral("WBAppleScriptActionHandler"), true, i);
    // Sorted between custom 3 and custom 4. If an inactive action took a place, the items after it
    // would move on by one and custom 10 would not be at index 10.
    insertAction(QStringLiteral("off"), QStringLiteral("WBAppleScriptActionHandler"), false, 3.5);
    wake();
    const QList<QAction*> items = mainActions.actions();
    ASSERT_EQ(items.size(), 11);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(items[i]->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key(Qt::Key_1 + i)));
    // The tenth item takes 0, since the key code after 9 is no longer a digit.
    EXPECT_EQ(items[9]->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_0));
    // The eleventh item goes without a shortcut but is still listed.
    EXPECT_TRUE(items[10]->shortcut().isEmpty());
    EXPECT_EQ(items[10]->text(), QStringLiteral("custom 10"));
    // A custom action without a script runs nothing and ends.
    recorder.recording = true;
    controller->performActionWithMenuItem(items[0]);
    EXPECT_EQ(endNotices, 1);
    EXPECT_TRUE(alerts.empty());
}

TEST_F(WBActiveActionsControllerTest, BeforeTheFirstTakeNoRouteRunsAnAction)
{
    wake();
    // The whole test rests on there being no take, so this is checked before any route is tried.
    ASSERT_FALSE(recorder.recording);
    QAction* saveAsNote = mainActions.actions().at(1);
    ASSERT_EQ(saveAsNote->text(), QStringLiteral("Save as Note"));
    // The main menu's item and its shortcut, the pop-up's item, the action button.
    controller->performActionWithMenuItem(saveAsNote);
    controller->actionsMenu()->actions().at(1)->trigger();
    controller->performCurrentAction();
    EXPECT_EQ(endNotices, 0);
    // The refusal comes before the recorder is asked to stop, so the count stays 0 too.
    EXPECT_EQ(recorder.stops, 0);
    EXPECT_TRUE(QDir(library->notesFolder())
                    .entryList({QStringLiteral("*.mov"), QStringLiteral("*.oga")}, QDir::Files)
                    .isEmpty());
    // A refused choice from the pop-up does not become current either, though a performed one
    // does.
    EXPECT_EQ(controller->currentAction()->displayName(), QStringLiteral("Remind"));

    // The pop-up shows its items disabled, and enabled once there is a take.
    QWidget anchor;
    // The items are enabled or disabled when the menu is shown, so it is hidden and shown again
    // after the recorder changes. The call returns while the menu is up, which lets the test look
    // at the items.
    controller->showActionsMenu(&anchor);
    for (QAction* item : controller->actionsMenu()->actions())
        EXPECT_FALSE(item->isEnabled()) << item->text().toStdString();
    controller->actionsMenu()->hide();
    recorder.recording = true;
    controller->showActionsMenu(&anchor);
    for (QAction* item : controller->actionsMenu()->actions())
        EXPECT_TRUE(item->isEnabled()) << item->text().toStdString();
    controller->actionsMenu()->hide();
}

TEST_F(WBActiveActionsControllerTest, ANoteGetsItsOwnPathAndTheRecordingStillStops)
{
    wake();
    const QString notePath = library->notesFolder() + QStringLiteral("/Interview.mov");
    ASSERT_TRUE(QFile::copy(take, notePath));
    WBNote* note = WBNote::insertedNote(context());
    note->setFilename(QStringLiteral("Interview.mov"));
    newRecordingsFolder()->addNotesObject(note);
    // Index 2 in title order. The handler is asserted next, so a change in the seeding fails there
    // and not in the file check.
    WBAction* desktop = controller->arrangedObjects().at(2);
    ASSERT_EQ(desktop->handler(), QStringLiteral("WBSaveToDesktopActionHandler"));
    // The recorder reports no take here, and the action runs all the same, because the note brings
    // its own file. The copy is named after the note, Interview.mov, and not Recording.mov.
    controller->performActionWithNote(desktop, note);
    EXPECT_TRUE(QFileInfo::exists(home.file(QStringLiteral("Desktop/Interview.mov"))));
    EXPECT_EQ(recorder.stops, 1);
    EXPECT_EQ(endNotices, 1);
}
