// Every text of the notes window reads on what it is drawn on: the widgets' colours (the folder
// list, the note list, the search field), and the texts drawn over pictures or painted by the
// lists themselves, measured on their pixels. Disabled text is exempt, as WCAG exempts inactive
// controls.

#include "WBContrast.h"
#include "WBFolderTextFieldCell.h"
#include "WBFoldersArrayController.h"
#include "WBFoldersTableView.h"
#include "WBLCDView.h"
#include "WBMoviePlayer.h"
#include "WBNotesFixture.h"
#include "WBNotesTableView.h"
#include "WBNotesWindow.h"
#include "WBNotesWindowController.h"
#include "WBPaletteContrast.h"
#include "WBReadableColors.h"
#include "WBTimersDue.h"

#include <QImage>
#include <QTest>

namespace {

class WBNotesWindowTexts : public WBNotesFixture
{
protected:
    void SetUp() override
    {
        // The program's palette, as the application sets it.
        WBReadableColors::makeApplicationReadable();
        WBNotesFixture::SetUp();
        makeNote(system, QStringLiteral("Morning walk.mov"), 30);
        ideas = makeFolder(QStringLiteral("Ideas"));
        settle();
        WBNotesWindowController::Collaborators collaborators{*library, *defaults, &backend};
        controller = std::make_unique<WBNotesWindowController>(collaborators);
        controller->showWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(controller->window()));
        ASSERT_TRUE(WBWaitForTimersDue(20));
    }
    void TearDown() override
    {
        controller.reset();
        WBNotesFixture::TearDown();
    }

    WBFolder* ideas = nullptr;
    std::unique_ptr<WBNotesWindowController> controller;
};

} // namespace

TEST_F(WBNotesWindowTexts, EveryTextColourReadsOnItsBackground)
{
    EXPECT_EQ(WBUnreadableTextColours(controller->window()).join("; ").toStdString(), "");
}

TEST_F(WBNotesWindowTexts, TheTimeReadsOnTheLCDAlsoWhileTheTimeIsDragged)
{
    auto* lcd = controller->window()->findChild<WBLCDView*>();
    ASSERT_NE(lcd, nullptr);
    for (const bool dragging : {false, true}) {
        if (dragging)
            controller->player()->timeSliderCellStartTrackingAt(nullptr, {});
        else
            controller->player()->timeSliderCellStopTrackingAt(nullptr, {});
        const QImage picture = lcd->grab().toImage();
        for (const QLabel* field : lcd->findChildren<QLabel*>()) {
            if (!field->isVisible() || field->text().isEmpty())
                continue;
            EXPECT_GE(WBTextContrast(picture, field->geometry()), 4.5)
                << field->text().toStdString() << (dragging ? " dragging" : "");
        }
    }
}

TEST_F(WBNotesWindowTexts, ANoteListWithoutAFolderSaysSoReadably)
{
    controller->foldersController()->selectionModel()->clearSelection();
    ASSERT_EQ(controller->foldersController()->selectedObject(), nullptr);
    ASSERT_TRUE(WBWaitForTimersDue(20));
    QWidget* viewport = controller->notesTableView()->viewport();
    const QImage picture = viewport->grab().toImage();
    EXPECT_GE(WBTextContrast(picture, picture.rect()), 4.5);
}

TEST_F(WBNotesWindowTexts, AFoldersNoteCountReadsOnItsPillWhenTheFolderIsNotSelected)
{
    // The recordings' folder, the one with a count, while another is chosen.
    controller->foldersController()->setSelectedObject(ideas);
    ASSERT_TRUE(WBWaitForTimersDue(20));
    WBFoldersTableView* table = controller->foldersTableView();
    auto* cell = static_cast<WBFolderTextFieldCell*>(table->itemDelegate());
    const QModelIndex recordings = table->model()->index(0, 0);
    ASSERT_FALSE(table->selectionModel()->isSelected(recordings));
    const QString badge = cell->noteCountStringFromRect(table->visualRect(recordings));
    ASSERT_EQ(badge.toStdString(), "1");
    const WBFolderTextFieldCell::Rects rects =
        cell->recalculateRects(table->visualRect(recordings), badge);
    const QImage picture = table->viewport()->grab().toImage();
    // The count inside the pill's rounded ends.
    EXPECT_GE(WBTextContrast(picture, rects.noteCount.adjusted(4, 3, -4, -3)), 4.5);
}
