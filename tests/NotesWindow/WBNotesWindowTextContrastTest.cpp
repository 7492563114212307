// Every text of the notes window reads on what it is drawn on: the widgets' colours (the folder
// list, the note list, the search field), and the texts drawn over pictures or painted by the
// lists themselves, measured on their pixels. Disabled text is exempt, as WCAG exempts inactive
// controls.

#include "WBContrast.h"
#include "WBFoldersArrayController.h"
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
