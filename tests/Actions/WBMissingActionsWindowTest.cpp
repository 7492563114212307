// The missing-actions window: repairing, removing, and closing without deleting; and its
// opening after launch by the actions controller.

#include "WBActionsFixture.h"
#include "WBActionsRecorder.h"
#include "WBActiveActionsController.h"
#include "WBMissingActionsWindowController.h"
#include "WBPaletteContrast.h"
#include "WBReadableColors.h"

#include <QApplication>
#include <QListWidget>
#include <QTimer>

namespace {

// Starts each test with two stored custom actions whose scripts are gone, and one script elsewhere
// that can take their place. A test sets chosen and calls find() to play the user picking a file.
class WBMissingActionsWindowTest : public WBActionsFixture
{
protected:
    void SetUp() override
    {
        WBActionsFixture::SetUp();
        QDir().mkpath(home.file("scripts"));
        first = customAction("Archive", "archive.sh", 1);
        second = customAction("Upload", "upload.sh", 2);
        // The paths are set and saved while the scripts still exist. They are deleted only
        // afterwards, which leaves actions that have a record of a file but no file.
        ASSERT_TRUE(library->save());
        QFile::remove(home.file("scripts/archive.sh"));
        QFile::remove(home.file("scripts/upload.sh"));
        // Elsewhere: a file made in the same folder may take a deleted script's inode, which an
        // alias record takes for the script renamed.
        QDir().mkpath(home.file("found"));
        replacement = home.file("found/found.sh");
        writeAll(replacement, "#!/bin/sh\n", kExecutable);
    }
    WBAction* customAction(const QString& name, const QString& file, double sort,
                           const QString& folder = "scripts")
    {
        const QString path = home.file(folder + "/" + file);
        // The script is written before setPath(), so that the alias is taken from a file that
        // exists.
        writeAll(path, "#!/bin/sh\n", kExecutable);
        WBAction* action = insertAction(name, WBAction::kScriptHandlerClassName, true, sort);
        action->setPath(path);
        return action;
    }
    std::unique_ptr<WBMissingActionsWindowController> makeWindow()
    {
        // The function stands in for the file dialog. It reads chosen at each call, so a test can
        // change the answer while the window is open.
        auto window = std::make_unique<WBMissingActionsWindowController>(
            context(), QList<WBAction*>{first, second},
            [this](QWidget*, const QString&) { return chosen; });
        window->show();
        return window;
    }
    QStringList storedNames()
    {
        QStringList names;
        for (WBStoreObject* object : context()->executeFetchRequest({"Action", {}, {}, 0}))
            names << static_cast<WBAction*>(object)->name();
        // The fetch asks for no order, so the names are sorted here. Capitals come before small
        // letters, which puts "mail" after "Upload".
        names.sort();
        return names;
    }

    static constexpr QFile::Permissions kExecutable =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    WBAction* first = nullptr;
    WBAction* second = nullptr;
    QString replacement;
    // An empty path stands for a cancelled choice.
    QString chosen;
};

class FakeRecorder : public WBActionsRecorder
{
public:
    void stopRecordingAndPlayback() override {}
    bool hasRecording() const override { return false; }
};

} // namespace

TEST_F(WBMissingActionsWindowTest, RepairingOneLeavesTheOtherListedAndRepairingBothCloses)
{
    auto window = makeWindow();
    ASSERT_EQ(window->list()->count(), 2);
    EXPECT_EQ(window->list()->item(0)->text(), "Archive");
    chosen = replacement;
    window->find();
    EXPECT_EQ(first->path(), replacement);
    EXPECT_EQ(window->missingActions(), QList<WBAction*>{second});
    EXPECT_TRUE(window->isVisible());
    // After the first repair Upload is the only one left, so find() now works on it. The same
    // script may serve both actions.
    window->find();
    EXPECT_EQ(second->path(), replacement);
    // The window closes by itself, as accepted, once nothing is missing.
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_EQ(storedNames(), (QStringList{"Archive", "Upload"}));
    EXPECT_TRUE(alerts.empty());
}

TEST_F(WBMissingActionsWindowTest, RemoveAllDeletesOnlyTheActionsStillMissing)
{
    auto window = makeWindow();
    chosen = replacement;
    window->find();
    // Archive was repaired just before and is off the list, so only Upload is deleted.
    window->removeAll();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(storedNames(), QStringList{"Archive"});
    // Saved and launched again to show that the deletion reached the store. The pointers first and
    // second belong to the earlier launch and are not used after this.
    ASSERT_TRUE(library->save());
    launch();
    EXPECT_EQ(storedNames(), QStringList{"Archive"});
}

TEST_F(WBMissingActionsWindowTest, ClosingTheWindowDeletesNothing)
{
    auto window = makeWindow();
    // Escape and close() are two ways out of a dialog, so each gets a window of its own.
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    window.reset();
    window = makeWindow();
    window->close();
    EXPECT_EQ(storedNames(), (QStringList{"Archive", "Upload"}));
    EXPECT_TRUE(first->path().isEmpty());
}

TEST_F(WBMissingActionsWindowTest, AFileThatIsNoExecutableScriptIsRefusedAndTheActionStaysMissing)
{
    auto window = makeWindow();
    const QString text = home.file("found/readme.txt");
    writeAll(text, "text", QFile::ReadOwner | QFile::WriteOwner);
    // One is a file without the execute permission, the other a folder. Folders normally carry
    // that permission, so looking at it alone would not be enough.
    for (const QString& bad : {text, home.file("found")}) {
        chosen = bad;
        window->find();
    }
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[0].title, "Invalid File");
    EXPECT_EQ(alerts[0].message, "The file is not an executable script or program.");
    EXPECT_EQ(window->missingActions().size(), 2);
    // A cancelled choice changes nothing.
    chosen.clear();
    window->find();
    EXPECT_EQ(window->missingActions().size(), 2);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(WBMissingActionsWindowTest, AfterLaunchTheControllerShowsTheCustomActionsWhoseScriptIsGone)
{
    WBAction* builtIn = insertAction("mail", "WBMailActionHandler", true, 0);
    // A system action has no script either, but it must not be listed as missing.
    builtIn->setSystem(true);
    WBAction* fine = customAction("Fine", "fine.sh", 3, "found");
    FakeRecorder recorder;
    WBActiveActionsController controller(context(), defaults, &recorder, services());
    // With no list nothing is seeded, so the store holds just the four actions made here.
    controller.setSystemActionsPath(QString());
    controller.awakeFromNib();
    QStringList listed;
    // Set up before the launch call, because the window is modal and someone has to close it. The
    // timer finds it, notes the names and rejects it. If no window is up, listed stays empty and
    // the wait below fails after 5 seconds.
    QTimer::singleShot(200, [&] {
        auto* window =
            qobject_cast<WBMissingActionsWindowController*>(QApplication::activeModalWidget());
        if (!window)
            return;
        for (WBAction* action : window->missingActions())
            listed << action->name();
        window->reject();
    });
    controller.applicationDidFinishLaunching();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !listed.isEmpty(); }, 5000));
    EXPECT_EQ(listed, (QStringList{"Archive", "Upload"}));
    EXPECT_FALSE(fine->path().isEmpty());
    EXPECT_EQ(storedNames(), (QStringList{"Archive", "Fine", "Upload", "mail"}));
}

TEST_F(WBMissingActionsWindowTest, EveryTextOfTheWindowReadsOnItsBackground)
{
    // The program's palette, as the application sets it; disabled text is exempt, as WCAG
    // exempts inactive controls.
    WBReadableColors::makeApplicationReadable();
    auto window = makeWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // A selected row is drawn in other colours than the rest, so one is selected to have these
    // looked at too.
    window->list()->setCurrentRow(0);
    // Compared as text with an empty string, so a failure prints the offending entries.
    EXPECT_EQ(WBUnreadableTextColours(window.get()).join("; ").toStdString(), "");
    EXPECT_EQ(WBUnreadableDrawnLabels(window.get()).join("; ").toStdString(), "");
}
