// Pictures of the notes window on the test environment's X display: a library with notes, a
// note playing with the spectrum lit, a missing note, the folder list with its badge, the
// window at its smallest size, and the toolbar's customize sheet, also after a click on one of its
// rows. They are kept in the build tree's artifacts folder.

#include "WBCustomizableToolbar.h"
#include "WBFoldersArrayController.h"
#include "WBFoldersTableView.h"
#include "WBMoviePlayer.h"
#include "WBNotesArrayController.h"
#include "WBNotesFixture.h"
#include "WBNotesTableView.h"
#include "WBNotesWindow.h"
#include "WBNotesWindowController.h"
#include "WBSpectrumAnalyzerView.h"
#include "WBTimersDue.h"
#include "WBToolbarCustomizeSheet.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

// Builds on the base fixture, so the library, the settings and the sound server exist before the
// window's controller and outlive it. Notes are saved first and the window is opened last, so each
// test starts from a window that is already laid out.
class WBNotesWindowPicture : public WBNotesFixture
{
protected:
    void SetUp() override
    {
        WBNotesFixture::SetUp();
        folder = QStringLiteral(WB_TEST_BINARY_DIR) + QStringLiteral("/artifacts");
        QDir().mkpath(folder);
        interviews = makeFolder(QStringLiteral("Interviews"));
        makeFolder(QStringLiteral("Ideas"));
        // The fourth argument is an age in minutes and the list shows the newest first, so the
        // note made 5 minutes ago comes on top and this one, at 90, at the bottom.
        makeNote(system, QStringLiteral("Recording.mov"), 90, 3.0, 440);
        makeNote(system, QStringLiteral("Shopping list.mov"), 30, 2.0, 1000);
        // A length of 0 makes makeNote skip writing the take, so the note names a file that does
        // not exist.
        missing = makeNote(system, QStringLiteral("Lost take.mov"), 10, 0);
        makeNote(system, QStringLiteral("Call the garage.mov"), 5, 4.0, 2500);
        makeNote(interviews, QStringLiteral("Morning session.mov"), 200, 1.0);
        settle();
        controller = std::make_unique<WBNotesWindowController>(
            WBNotesWindowController::Collaborators{*library, *defaults, &backend});
        controller->showWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(controller->window()));
        // Exposed means only that the window is on screen; timers already due must also run before
        // a test reads or draws it.
        ASSERT_TRUE(WBWaitForTimersDue(200));
    }
    void TearDown() override
    {
        // The controller works on the base fixture's library, which the base TearDown destroys, so
        // it has to go first.
        controller.reset();
        WBNotesFixture::TearDown();
    }
    // Draws the window's widgets into an image, writes it as a file in the artifacts folder and
    // hands it back so that a test can also measure it.
    QImage save(const QString& name)
    {
        // What was due to lay out and draw has run.
        EXPECT_TRUE(WBWaitForTimersDue(150));
        const QImage picture = controller->window()->grab().toImage();
        EXPECT_TRUE(picture.save(folder + QLatin1Char('/') + name));
        return picture;
    }

    QString folder;
    WBFolder* interviews = nullptr;
    WBNote* missing = nullptr;
    std::unique_ptr<WBNotesWindowController> controller;
};

TEST_F(WBNotesWindowPicture, ShowsTheLibraryPlayingAndAtItsSmallestSize)
{
    WBNotesArrayController* notes = controller->notesController();
    // Four, not five: the note in Interviews belongs to another folder and must not show here.
    ASSERT_EQ(notes->arrangedObjects().size(), 4);
    EXPECT_EQ(controller->foldersController()->selectedObject(), system);
    save(QStringLiteral("notes-window.png"));

    // A missing note, selected: drawn greyed with its own icon.
    notes->setSelectedObjects({missing});
    save(QStringLiteral("notes-window-missing.png"));

    // Playing the newest note, the spectrum lit by its tone.
    notes->setSelectedObjects({notes->arrangedObjects().first()});
    controller->notesTableView()->playSelectedNote();
    ASSERT_TRUE(controller->player()->isPlaying());
    // The fake server plays nothing by itself, so playFor pulls the sound. The take lasts 4
    // seconds, so after 1.3 the movie is still playing.
    ASSERT_TRUE(playFor(controller->player()->movie(), 1.3));
    // One tick is run by hand, so the picture does not depend on when the timer last fired.
    controller->player()->timerFired();
    controller->spectrumAnalyzerView()->repaint();
    save(QStringLiteral("notes-window-playing.png"));
    controller->player()->playOrPause();

    controller->window()->resize(controller->window()->minimumSize());
    // The window system applies a resize later, so the picture must wait for the new size.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return controller->window()->size() == controller->window()->minimumSize(); }, 5000));
    const QImage smallest = save(QStringLiteral("notes-window-smallest.png"));
    // The image is measured in device pixels and the window in logical ones, so they agree only at
    // a pixel ratio of 1.
    EXPECT_EQ(smallest.size(), controller->window()->minimumSize());
}

TEST_F(WBNotesWindowPicture, TheCustomizeSheetAndTheToolbarItChose)
{
    WBCustomizableToolbar* toolbar = controller->toolbar();
    toolbar->runCustomizationPalette();
    WBToolbarCustomizeSheet* sheet = toolbar->customizeSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    // In the default set row 4 is the search field. In the other list row 6 is the separator.
    sheet->itemsList()->setCurrentRow(4);
    sheet->removeButton()->click();
    sheet->allowedList()->setCurrentRow(6);
    // An added item goes in after the current row, so the separator lands behind the play controls
    // at row 0.
    sheet->itemsList()->setCurrentRow(0);
    sheet->addButton()->click();
    EXPECT_TRUE(WBWaitForTimersDue(150));
    EXPECT_TRUE(sheet->grab().save(folder + QStringLiteral("/notes-toolbar-customize.png")));
    sheet->doneButton()->click();
    save(QStringLiteral("notes-window-customized.png"));
}

TEST_F(WBNotesWindowPicture, TheCustomizeSheetAfterAClickOnARow)
{
    WBCustomizableToolbar* toolbar = controller->toolbar();
    toolbar->runCustomizationPalette();
    WBToolbarCustomizeSheet* sheet = toolbar->customizeSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    QListWidget* list = sheet->itemsList();
    // The view takes mouse events on its viewport, and visualItemRect uses the viewport's
    // coordinates. Row 2 of five is in the middle, so it can move either way.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(2)).center());
    EXPECT_TRUE(sheet->removeButton()->isEnabled());
    EXPECT_TRUE(sheet->moveUpButton()->isEnabled());
    EXPECT_TRUE(sheet->moveDownButton()->isEnabled());
    EXPECT_TRUE(WBWaitForTimersDue(150));
    EXPECT_TRUE(
        sheet->grab().save(folder + QStringLiteral("/notes-toolbar-customize-clicked.png")));
    sheet->doneButton()->click();
}

} // namespace
