/*
 * Drives the actions pane as a user would: the list with its order and check boxes, the editor
 * sheet, dragging, and the icon well. The fixture seeds a store in a temporary home with two
 * built-in and two script actions, then makePane() builds the controller on that store with
 * recorders in place of the help viewer and the file chooser. Tests act through the pane, its
 * model or the sheet, run an event pass where a sheet's result is due, and compare the rows, the
 * action objects or what a fresh launch reads from disk. The icon well is tested on its own,
 * against desktop entries and icons written into the same home.
 */
#include "WBActionIconImageView.h"
#include "WBActionPanel.h"
#include "WBActionTextField.h"
#include "WBActionsFixture.h"
#include "WBActionsPreferencesController.h"
#include "WBActionsTableView.h"
#include "WBAllActionsController.h"
#include "WBApplicationIcons.h"

#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QThreadPool>
#include <QUrl>

namespace {

// Row numbers in the tests follow the sort keys given in SetUp: 0 is Remind, 1 is Send Mail, 2 is
// Transcribe and 3 is Gone. The first two are system actions, and the first three are active.
class WBActionsPreferencesTest : public WBActionsFixture
{
protected:
    void SetUp() override
    {
        // The base comes first, as the lines below already use the home and the store it provides.
        WBActionsFixture::SetUp();
        for (const char* folder :
             {"scripts", "apps", "system/applications", "pictures", ".local/share/applications"})
            QDir().mkpath(home.file(folder));
        // Points the search for system-wide applications and icons into the test's home, so that
        // what is installed on the machine does not show up in the icon menu.
        home.setVariable("XDG_DATA_DIRS", home.file("system"));
        remind = insertAction("remind", "WBRemindActionHandler", true, 0);
        remind->setSystem(true);
        mail = insertAction("mail", "WBMailActionHandler", true, 1);
        mail->setSystem(true);
        script = home.file("scripts/transcribe.sh");
        // The owner's execute bit matters: the chooser refuses a file without it, and several
        // tests choose this script.
        writeAll(script, "#!/bin/sh\nexit 0\n",
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        custom = insertAction("Transcribe", WBAction::kScriptHandlerClassName, true, 2);
        custom->setPath(script);
        // It gets no path, which the list shows as a missing file, and it starts switched off.
        gone = insertAction("Gone", WBAction::kScriptHandlerClassName, false, 3);
        ASSERT_TRUE(library->save());
    }
    void TearDown() override
    {
        // The pane works on the base's context and its callbacks use the library, so it has to go
        // before the base takes them down.
        pane.reset();
        WBActionsFixture::TearDown();
    }
    // The chooser callback notes the folder it was asked to start in and returns whatever "chosen"
    // holds at that moment. A test therefore sets "chosen" before it calls chooseScriptPath(), and
    // an empty string acts as a cancelled chooser.
    void makePane()
    {
        pane = std::make_unique<WBActionsPreferencesController>(
            WBActionsPreferencesController::Collaborators{
                context(), [this] { return library->save(); },
                [this](const QString& anchor) { helpAnchors << anchor; },
                [this](QWidget*, const QString& folder) {
                    chooserFolders << folder;
                    return chosen;
                }});
        pane->show();
    }
    WBAllActionsController* model() const { return pane->actionsController(); }
    QStringList names() const
    {
        QStringList list;
        for (int row = 0; row < model()->rowCount(); ++row)
            list << model()->index(row, WBAllActionsController::NameColumn).data().toString();
        return list;
    }
    // The actions' names as the next launch reads them from the store file, by their order.
    QStringList storedNames()
    {
        // Ends the pane, so model(), the table and an open sheet are gone after this call. A test
        // that still needs them has to read them first.
        pane.reset();
        launch();
        QStringList list;
        // The fetch asks for the Action entity, which is what makes the static_cast below valid.
        // It sorts by "sort" ascending, the order the list shows.
        for (WBStoreObject* object : context()->executeFetchRequest(
                 {QStringLiteral("Action"), {}, {{QStringLiteral("sort"), true}}, 0}))
            list << static_cast<WBAction*>(object)->displayName();
        return list;
    }
    void select(int row) { pane->actionsTable()->selectRow(row); }

    WBAction* remind = nullptr;
    WBAction* mail = nullptr;
    WBAction* custom = nullptr;
    WBAction* gone = nullptr;
    QString script;
    QString chosen;
    QStringList chooserFolders;
    QStringList helpAnchors;
    std::unique_ptr<WBActionsPreferencesController> pane;
};

} // namespace

TEST_F(WBActionsPreferencesTest, ListsEveryActionInOrderWithItsSecondLine)
{
    makePane();
    EXPECT_EQ(names(), (QStringList{"Remind", "Send Mail", "Transcribe", "Gone"}));
    const auto second = [this](int row) {
        return model()
            ->index(row, WBAllActionsController::NameColumn)
            .data(WBAllActionsController::SecondLineRole)
            .toString();
    };
    EXPECT_EQ(second(0), "Built-in");
    EXPECT_EQ(second(2), "transcribe.sh");
    EXPECT_EQ(second(3), "File missing");
    EXPECT_EQ(model()->index(3, WBAllActionsController::ActiveColumn).data(Qt::CheckStateRole),
              Qt::Unchecked);
}

TEST_F(WBActionsPreferencesTest, ANewActionFromTheEditorIsOfferedAndSaved)
{
    makePane();
    // The way through the editor that later tests repeat: newAction() opens the sheet, the setters
    // fill it, and closeActionPanel() ends it, with 1 for OK and 0 for Cancel.
    pane->newAction();
    WBActionPanel* panel = pane->actionPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->actionName().isEmpty());
    panel->setActionName("Archive");
    chosen = script;
    panel->chooseScriptPath();
    EXPECT_EQ(panel->actionPath(), script);
    panel->setActionIcon(home.file("icon.png"));
    panel->closeActionPanel(1);
    // The sheet's result is looked at after an event pass, here and in the other tests that accept
    // or cancel it.
    runEventPass();
    EXPECT_TRUE(alerts.empty());
    EXPECT_EQ(names().last(), "Archive");
    // The new action is the last row because its sort key is far above the seeded keys 0 to 3.
    WBAction* made = model()->actionAt(model()->rowCount() - 1);
    EXPECT_FALSE(made->isSystemAction());
    EXPECT_TRUE(made->active());
    EXPECT_EQ(made->handler(), WBAction::kScriptHandlerClassName);
    EXPECT_EQ(made->path(), script);
    EXPECT_EQ(made->icon(), home.file("icon.png"));
    EXPECT_GT(made->sort(), 1.0e8); // the moment it was made
    EXPECT_TRUE(storedNames().contains("Archive"));
}

TEST_F(WBActionsPreferencesTest, EachNewActionIsSelectedAndScrolledIntoView)
{
    makePane();
    pane->resize(500, 320);
    // Row rectangles and scroll positions mean something once the window is shown and laid out at
    // its new size.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pane.get()));
    WBActionsTableView* table = pane->actionsTable();
    // More actions than the list shows: the new one is added below the last visible row.
    for (int i = 1; i <= 6; ++i) {
        pane->newAction();
        WBActionPanel* panel = pane->actionPanel();
        ASSERT_NE(panel, nullptr);
        panel->setActionName(QStringLiteral("Action %1").arg(i));
        chosen = script;
        panel->chooseScriptPath();
        panel->closeActionPanel(1);
        runEventPass();
        const int last = model()->rowCount() - 1;
        // The new row must be selected after each addition, including the early ones that may
        // still fit without scrolling.
        EXPECT_EQ(pane->selectedRow(), last) << i;
        const QRect row =
            table->visualRect(model()->index(last, WBAllActionsController::NameColumn));
        // visualRect() is in the viewport's coordinates, so a row scrolled out of sight lies
        // outside this rectangle, and a row cut off at the bottom fails too.
        EXPECT_TRUE(table->viewport()->rect().contains(row)) << i;
    }
    // With 4 seeded and 6 new actions the list no longer fits, so showing the last row must have
    // moved the scroll bar off zero.
    EXPECT_GT(table->verticalScrollBar()->value(), 0);
}

TEST_F(WBActionsPreferencesTest, TheEditorNeedsANameAndAScriptAndKeepsItsSheetOpen)
{
    makePane();
    pane->newAction();
    WBActionPanel* panel = pane->actionPanel();
    // No script is chosen yet, so it is the empty path that stops this attempt. The same name
    // passes further down.
    panel->setActionName("   ");
    panel->closeActionPanel(1);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, "Cannot Add Action");
    EXPECT_EQ(alerts[0].message, "Action name and script path cannot be empty.");
    EXPECT_TRUE(panel->isVisible());
    // A name of spaces is a name: with a script it is taken.
    chosen = script;
    panel->chooseScriptPath();
    panel->closeActionPanel(1);
    runEventPass();
    EXPECT_EQ(names().last(), "   ");
}

TEST_F(WBActionsPreferencesTest, AScriptThatIsNotExecutableOrAFolderIsRefused)
{
    makePane();
    pane->newAction();
    WBActionPanel* panel = pane->actionPanel();
    chosen = script;
    panel->chooseScriptPath();
    const QString plain = home.file("scripts/notes.txt");
    // Written with read and write permission but no execute bit. The folder in the loop is the
    // other kind of refusal: folders normally carry the execute bit, so that bit alone cannot
    // decide.
    writeAll(plain, "text", QFile::ReadOwner | QFile::WriteOwner);
    for (const QString& bad : {plain, home.file("scripts")}) {
        chosen = bad;
        panel->chooseScriptPath();
        // A refused choice keeps the earlier path instead of clearing it.
        EXPECT_EQ(panel->actionPath(), script) << bad.toStdString();
    }
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[0].title, "Invalid File");
    EXPECT_EQ(alerts[0].message, "The file is not an executable script or program.");
    // The chooser starts in the folder of the script chosen last.
    EXPECT_EQ(chooserFolders.last(), home.file("scripts"));
    // Cancelling the chooser changes nothing.
    chosen.clear();
    panel->chooseScriptPath();
    EXPECT_EQ(panel->actionPath(), script);
}

TEST_F(WBActionsPreferencesTest, SelectScriptStartsInTheCurrentScriptsFolderElseInTheHome)
{
    // If both folders were the same, the check below could not tell the home folder from the
    // working folder.
    makePane();
    // A new action has no script yet: the home folder, not the process's working folder.
    ASSERT_NE(QDir::currentPath(), home.path());
    pane->newAction();
    // "chosen" is still empty, so this chooser is cancelled. What counts is the folder it was
    // asked to start in.
    pane->actionPanel()->chooseScriptPath();
    ASSERT_EQ(chooserFolders.size(), 1);
    EXPECT_EQ(chooserFolders.last(), home.path());
    pane->actionPanel()->closeActionPanel(0);
    runEventPass();

    // An action's own script: its folder; once that folder is gone, the home folder again.
    select(2);
    pane->editAction();
    pane->actionPanel()->chooseScriptPath();
    EXPECT_EQ(chooserFolders.last(), home.file("scripts"));
    pane->actionPanel()->closeActionPanel(0);
    runEventPass();
    // This takes the script with it, while the action keeps its path, which now leads into a
    // folder that does not exist.
    ASSERT_TRUE(QDir(home.file("scripts")).removeRecursively());
    select(2);
    pane->editAction();
    pane->actionPanel()->chooseScriptPath();
    EXPECT_EQ(chooserFolders.last(), home.path());
    pane->actionPanel()->closeActionPanel(0);
}

TEST_F(WBActionsPreferencesTest, EditingACustomActionFillsTheSheetAndOkChangesIt)
{
    makePane();
    select(2);
    pane->editAction();
    WBActionPanel* panel = pane->actionPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->actionName(), "Transcribe");
    EXPECT_EQ(panel->actionPath(), script);
    panel->setActionName("Transcribe Fast");
    panel->closeActionPanel(1);
    runEventPass();
    // The pointer from SetUp sees the new name, so the edit changed the existing object. The count
    // of 4 shows that no second action was added.
    EXPECT_EQ(custom->name(), "Transcribe Fast");
    EXPECT_EQ(names().size(), 4);
    // Cancel leaves the action as it was.
    select(2);
    pane->editAction();
    pane->actionPanel()->setActionName("Other");
    pane->actionPanel()->closeActionPanel(0);
    runEventPass();
    EXPECT_EQ(custom->name(), "Transcribe Fast");
}

TEST_F(WBActionsPreferencesTest, BuiltInActionsAreNeitherEditedNorRemoved)
{
    makePane();
    select(1);
    pane->editAction();
    // Row 1 is Send Mail, a system action, for which no sheet is made at all.
    EXPECT_EQ(pane->actionPanel(), nullptr);
    EXPECT_FALSE(pane->canRemove());
    pane->removeAction();
    EXPECT_EQ(names().size(), 4);
    // Whatever the selection holds, a built-in action stays.
    EXPECT_FALSE(model()->canRemove({2, 1}));
    // remove() has to make the check itself, since it is called here although canRemove() said no.
    // Row 2 could go alone, but together with the built-in row 1 the whole request is refused and
    // 4 rows stay.
    model()->remove({2, 1});
    EXPECT_EQ(names().size(), 4);

    select(3);
    EXPECT_TRUE(pane->canRemove());
    pane->removeAction();
    EXPECT_EQ(names(), (QStringList{"Remind", "Send Mail", "Transcribe"}));
}

TEST_F(WBActionsPreferencesTest, RowsMoveByDraggingWithinTheListOnly)
{
    makePane();
    // The last row to the top.
    QMimeData* data = model()->mimeData({model()->index(3, 1)});
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(WBAllActionsController::draggedRow(data), 3);
    // A row of 0 with an invalid parent is the gap above the first row, so Gone moves from row 3
    // to the top.
    EXPECT_TRUE(model()->dropMimeData(data, Qt::MoveAction, 0, 0, QModelIndex()));
    delete data;
    EXPECT_EQ(names(), (QStringList{"Gone", "Remind", "Send Mail", "Transcribe"}));
    // Onto its own place: refused.
    EXPECT_FALSE(model()->acceptDrop(1, 2));
    // A drop on a row falls above it; below the rows, after the last one.
    data = model()->mimeData({model()->index(0, 1)});
    // Qt passes -1 for row and column when the drop hits no item, which here means the space below
    // the rows.
    EXPECT_TRUE(model()->dropMimeData(data, Qt::MoveAction, -1, -1, QModelIndex()));
    delete data;
    EXPECT_EQ(names(), (QStringList{"Remind", "Send Mail", "Transcribe", "Gone"}));
    // The order reaches the store at the next save.
    ASSERT_TRUE(library->save());
    EXPECT_EQ(storedNames(), (QStringList{"Remind", "Send Mail", "Transcribe", "Gone"}));
}

TEST_F(WBActionsPreferencesTest, TheDraggedPictureIsTheRow)
{
    makePane();
    const QPixmap picture = pane->actionsTable()->dragImageForRow(2);
    ASSERT_FALSE(picture.isNull());
    // A pixmap's height is in device pixels, so on a scaled display it is divided by the ratio
    // before it is compared with the row height.
    EXPECT_EQ(picture.height() / picture.devicePixelRatio(), WBActionTextField::kRowHeight);
    EXPECT_TRUE(pane->actionsTable()->dragImageForRow(9).isNull());
}

TEST_F(WBActionsPreferencesTest, AFocusedRowIsDrawnWithoutAFrameBesideItsIconOrItsCheckBox)
{
    makePane();
    WBActionsTableView* table = pane->actionsTable();
    // Paints one cell of row 0 into an image through the table's own delegate, so that two states
    // can be compared pixel by pixel without the window's focus playing a part.
    const auto draw = [&](int column, QStyle::State state) {
        const QModelIndex index = model()->index(0, column);
        QImage image(column == WBAllActionsController::NameColumn ? 240 : 44,
                     WBActionTextField::kRowHeight, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.initFrom(table);
        option.rect = image.rect();
        option.state = QStyle::State_Enabled | QStyle::State_Active | state;
        option.widget = table;
        table->itemDelegateForIndex(index)->paint(&painter, option, index);
        return image;
    };
    // The list's current cell looks the same focused or not: no focus frame.
    for (int column :
         {int(WBAllActionsController::ActiveColumn), int(WBAllActionsController::NameColumn)}) {
        EXPECT_EQ(draw(column, QStyle::State_HasFocus), draw(column, {})) << column;
        // For a selected cell just the top strip of 40 by 2 pixels is compared. A frame would show
        // at this edge, while the text further down may differ with the focus.
        EXPECT_EQ(draw(column, QStyle::State_HasFocus | QStyle::State_Selected).copy(0, 0, 40, 2),
                  draw(column, QStyle::State_Selected).copy(0, 0, 40, 2))
            << column;
    }
    // Selected, only its second line turns white in the focused list; beside the icon nothing
    // changes.
    const QImage focused =
        draw(WBAllActionsController::NameColumn, QStyle::State_HasFocus | QStyle::State_Selected);
    const QImage unfocused = draw(WBAllActionsController::NameColumn, QStyle::State_Selected);
    const QRect icon = WBActionTextField::recalculateRects(focused.rect()).icon;
    // right() is the last column inside the icon, so a width of right() + 3 covers everything from
    // the left edge to two columns past the icon.
    const QRect beside(0, 0, icon.right() + 3, focused.height());
    EXPECT_EQ(focused.copy(beside), unfocused.copy(beside));
}

TEST_F(WBActionsPreferencesTest, TheLastActionInTheMenusCannotBeSwitchedOff)
{
    makePane();
    const auto activeCell = [this](int row) {
        return model()->index(row, WBAllActionsController::ActiveColumn);
    };
    // Three actions start active. Switching off rows 0 and 1 leaves Transcribe as the last one.
    EXPECT_TRUE(model()->setData(activeCell(0), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_TRUE(model()->setData(activeCell(1), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_FALSE(model()->flags(activeCell(2)).testFlag(Qt::ItemIsEnabled));
    // The flags keep a view from offering the click, but setData() can be called without asking
    // them, so it has to refuse as well.
    EXPECT_FALSE(model()->setData(activeCell(2), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_TRUE(custom->active());
    EXPECT_FALSE(remind->active());
}

TEST_F(WBActionsPreferencesTest, HelpOpensTheCustomActionsAnchor)
{
    makePane();
    pane->findChild<QAbstractButton*>("help")->click();
    EXPECT_EQ(helpAnchors, QStringList{"custom_actions"});
}

TEST_F(WBActionsPreferencesTest, IconWellTakesImagesAndApplicationsAndRefusesOtherFiles)
{
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(Qt::red);
    const QString png = home.file("pictures/red.png");
    QDir().mkpath(home.file("pictures"));
    ASSERT_TRUE(image.save(png));
    QDir().mkpath(home.file("system/icons/hicolor/48x48/apps"));
    // The desktop entry names its icon as plain "recorder". This file is where the hicolor theme
    // keeps that name at 48 pixels, below the folder that XDG_DATA_DIRS points to.
    ASSERT_TRUE(image.save(home.file("system/icons/hicolor/48x48/apps/recorder.png")));
    writeAll(home.file("apps/recorder.desktop"),
             "[Desktop Entry]\nType=Application\nName=Recorder\nIcon=recorder\nExec=recorder\n");
    writeAll(home.file("apps/plain.desktop"), "[Desktop Entry]\nType=Application\nName=Plain\n");
    writeAll(home.file("apps/readme.txt"), "text");

    WBActionIconImageView well;
    QStringList chosenIcons;
    QObject::connect(&well, &WBActionIconImageView::iconChosen,
                     [&](const QString& path) { chosenIcons << path; });
    EXPECT_TRUE(well.performDrop({QUrl::fromLocalFile(png)}));
    EXPECT_EQ(well.iconPath(), png);
    // The 64 pixel source is scaled down to the well's 32 by 32, while iconPath() keeps the
    // original file.
    EXPECT_EQ(well.image().size(), QSize(32, 32));
    EXPECT_TRUE(well.performDrop({QUrl::fromLocalFile(home.file("apps/recorder.desktop"))}));
    EXPECT_EQ(well.iconPath(), home.file("system/icons/hicolor/48x48/apps/recorder.png"));
    // An application without an icon is taken and changes nothing; a text file is refused.
    EXPECT_TRUE(well.performDrop({QUrl::fromLocalFile(home.file("apps/plain.desktop"))}));
    EXPECT_FALSE(well.performDrop({QUrl::fromLocalFile(home.file("apps/readme.txt"))}));
    // Three drops were accepted but two icons announced: the application without an icon counts as
    // taken and emits nothing.
    EXPECT_EQ(chosenIcons.size(), 2);
    EXPECT_EQ(well.iconPath(), home.file("system/icons/hicolor/48x48/apps/recorder.png"));
}

TEST_F(WBActionsPreferencesTest, IconMenuListsTheInstalledApplicationsFoundInTheBackground)
{
    QImage image(48, 48, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    QDir().mkpath(home.file("system/icons/hicolor/48x48/apps"));
    ASSERT_TRUE(image.save(home.file("system/icons/hicolor/48x48/apps/editor.png")));
    ASSERT_TRUE(image.save(home.file("system/icons/hicolor/48x48/apps/player.png")));
    const QString apps = home.file("system/applications/");
    writeAll(apps + "b-player.desktop",
             "[Desktop Entry]\nType=Application\nName=Player\nIcon=player\n");
    writeAll(apps + "a-editor.desktop",
             "[Desktop Entry]\nType=Application\nName=Editor\nIcon=editor\n");
    writeAll(apps + "c-hidden.desktop",
             "[Desktop Entry]\nType=Application\nName=Hidden\nIcon=editor\nNoDisplay=true\n");
    writeAll(apps + "d-link.desktop", "[Desktop Entry]\nType=Link\nName=Link\nIcon=editor\n");
    // The user's entry of a name hides the system's.
    writeAll(home.file(".local/share/applications/b-player.desktop"),
             "[Desktop Entry]\nType=Application\nName=Player\nIcon=player\nHidden=true\n");

    // Nothing here starts the scan, the well does so by itself, so the desktop entries must be on
    // disk before it is made.
    WBActionIconImageView well;
    ASSERT_TRUE(QTest::qWaitFor([&] { return well.isScanFinished(); }, 5000));
    QStringList titles;
    for (QAction* item : well.iconMenu()->actions())
        titles << item->text();
    // Five entries leave one title. Hidden has NoDisplay, Link is not an application, and the
    // system's Player is masked by the user's file of the same name, which is itself marked
    // Hidden.
    EXPECT_EQ(titles, QStringList{"Editor"});
    QString picked;
    QObject::connect(&well, &WBActionIconImageView::iconChosen,
                     [&](const QString& path) { picked = path; });
    // Picking a menu item announces the icon's file, not the application's name or its desktop
    // entry.
    well.iconMenu()->actions().first()->trigger();
    EXPECT_EQ(picked, home.file("system/icons/hicolor/48x48/apps/editor.png"));
    EXPECT_EQ(well.iconMenu()->title(), "Icon Menu");
}

// Wells that go while their scan runs: what the scan still finds goes nowhere, which this checks
// only by crashing nothing (the sanitized builds see a use of a gone well); the scans end.
TEST_F(WBActionsPreferencesTest, AWellThatGoesDuringTheScanCrashesNothingAndItsScanEnds)
{
    for (int i = 0; i < 200; ++i)
        writeAll(home.file(QStringLiteral("system/applications/app%1.desktop").arg(i)),
                 "[Desktop Entry]\nType=Application\nName=App\nIcon=/usr/share/sounds\n");
    for (int i = 0; i < 5; ++i) {
        auto well = std::make_unique<WBActionIconImageView>();
        // The well goes right after its construction, with no event pass between, so a scan over
        // 200 entries is likely still running or queued.
        well.reset();
        runEventPass();
    }
    // waitForDone() returns false when the time runs out, so a scan that never ended would fail
    // here after 10 seconds.
    EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(10000));
}
