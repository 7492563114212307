/*
 * Exercises WBMainMenu on its own, with small QObjects standing in for the windows that would
 * answer its items. Each test builds a fresh menu from the same short effects list, so no state
 * passes between them. Items are found by tag, title or position, and their selectors travel
 * through the responders from the newest to the oldest, first to ask whether the item is enabled
 * and then to perform it. The tests from the compact bar on show a real window and process events
 * before they measure or grab the bar, because layout and painting have to happen first.
 */
#include "WBMainMenu.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// The ids deliberately differ from the positions: the entry at position 2 has id 1. A test that
// confused an item's place in the menu with its id would therefore fail.
QList<WBMainMenu::Effect> effects()
{
    return {{-1, "No Effect"}, {0, "Gender Swap"}, {1, "Helium"}};
}

TEST(WBMainMenu, HoldsTheTaggedMenusAndItems)
{
    WBMainMenu menu(effects());
    ASSERT_NE(menu.submenuWithTag(WBMainMenu::kHelpMenuTag), nullptr);
    ASSERT_NE(menu.submenuWithTag(WBMainMenu::kActionsMenuTag), nullptr);
    EXPECT_TRUE(menu.submenuWithTag(WBMainMenu::kActionsMenuTag)->actions().isEmpty());
    QMenu* recorder = menu.submenuWithTag(WBMainMenu::kRecorderMenuTag);
    ASSERT_NE(recorder, nullptr);
    // The tag lookup and the position must give the same QAction, so moving either item within the
    // Recorder menu breaks this check.
    EXPECT_EQ(recorder->actions().at(0), menu.itemWithTag(WBMainMenu::kRecordItemTag));
    EXPECT_EQ(recorder->actions().at(1), menu.itemWithTag(WBMainMenu::kPlayItemTag));
    EXPECT_EQ(WBMainMenu::selector(recorder->actions().at(0)), "firstButtonPressed");
    EXPECT_EQ(WBMainMenu::selector(recorder->actions().at(1)), "secondButtonPressed");
    EXPECT_EQ(WBMainMenu::selector(menu.recorderItemAt(WBMainMenu::kCurrentActionItemIndex)),
              "performCurrentAction");
    EXPECT_EQ(menu.recorderItemAt(WBMainMenu::kEffectsToggleItemIndex)->text(), "Hide Effects");
    EXPECT_EQ(WBMainMenu::selector(menu.itemWithTitle("Save As...")), "save");

    QAction* effectsItem = menu.itemWithTitle("Effects");
    ASSERT_NE(effectsItem, nullptr);
    ASSERT_NE(effectsItem->menu(), nullptr);
    const QList<QAction*> items = effectsItem->menu()->actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items.at(0)->text(), "No Effect");
    // The item's data carries the effect's id, which is how a responder tells effects apart when
    // they all share the selector selectEffect.
    EXPECT_EQ(items.at(0)->data().toInt(), -1);
    EXPECT_EQ(items.at(2)->data().toInt(), 1);
    for (QAction* item : items) {
        EXPECT_TRUE(item->isCheckable());
        EXPECT_EQ(WBMainMenu::selector(item), "selectEffect");
    }

    // Made without a parent, the bar belongs to the unique_ptr. Declared after the menu, it is
    // also destroyed before it.
    std::unique_ptr<QMenuBar> bar(menu.createMenuBar());
    EXPECT_EQ(bar->actions().size(), menu.menus().size());
}

TEST(WBMainMenu, ResponderChainPerformsAndValidatesMostRecentFirst)
{
    WBMainMenu menu(effects());
    QAction* record = menu.itemWithTag(WBMainMenu::kRecordItemTag);
    QAction* play = menu.itemWithTag(WBMainMenu::kPlayItemTag);
    QStringList log;
    bool playDisabled = false;
    auto older = std::make_unique<QObject>();
    auto newer = std::make_unique<QObject>();
    // The older responder would perform any selector, but it gives an opinion only on
    // secondButtonPressed; nullopt leaves the question to others. It reads playDisabled by
    // reference, so later changes to the flag take effect without registering again.
    menu.addResponder(older.get(), {[&](const QString& s, QAction*) {
                                        log << "older " + s;
                                        return true;
                                    },
                                    [&](const QString& s, QAction*) -> std::optional<bool> {
                                        return s == "secondButtonPressed"
                                                   ? std::optional<bool>(!playDisabled)
                                                   : std::nullopt;
                                    }});
    // Returning false passes the item on, which is how secondButtonPressed reaches the older
    // responder although this one is asked first.
    menu.addResponder(newer.get(), {[&](const QString& s, QAction*) {
                                        if (s != "firstButtonPressed")
                                            return false;
                                        log << "newer " + s;
                                        return true;
                                    },
                                    [](const QString& s, QAction*) -> std::optional<bool> {
                                        return s == "firstButtonPressed" ? std::optional<bool>(true)
                                                                         : std::nullopt;
                                    }});
    EXPECT_TRUE(menu.perform(record));
    EXPECT_TRUE(menu.perform(play));
    EXPECT_EQ(log, (QStringList{"newer firstButtonPressed", "older secondButtonPressed"}));

    playDisabled = true;
    // Disabled by hand so that the check after aboutToShow proves the menu asked the chain again
    // and did not just keep the old state.
    record->setEnabled(false);
    QMenu* recorder = menu.submenuWithTag(WBMainMenu::kRecorderMenuTag);
    emit recorder->aboutToShow();
    EXPECT_TRUE(record->isEnabled());
    EXPECT_FALSE(play->isEnabled());
    // Closed, the item takes its shortcut again, and the chain is asked when it fires.
    emit recorder->aboutToHide();
    EXPECT_TRUE(play->isEnabled());
    log.clear();
    // The item itself is enabled here, yet playDisabled is still true. The empty log shows that
    // the validator's refusal stops the item before the older responder's perform function runs.
    EXPECT_FALSE(menu.perform(play));
    EXPECT_TRUE(log.isEmpty());
    playDisabled = false;

    // A responder that is gone is no longer asked; an item nobody performs is reported.
    older.reset();
    newer.reset();
    QString unhandled;
    QObject::connect(&menu, &WBMainMenu::unhandled,
                     [&unhandled](const QString& selector, QAction*) { unhandled = selector; });
    EXPECT_FALSE(menu.perform(play));
    EXPECT_EQ(unhandled, "secondButtonPressed");
}

TEST(WBMainMenu, TriggeredItemsGoDownTheChainOnce)
{
    WBMainMenu menu(effects());
    int performed = 0;
    QObject owner;
    menu.addResponder(&owner, {[&](const QString& s, QAction* item) {
                                   // The comparison adds 1 only when both the selector and the id
                                   // match, so a second delivery would make the count 2. The item
                                   // at position 2 has id 1.
                                   performed += s == "selectEffect" && item->data().toInt() == 1;
                                   return true;
                               },
                               {}});
    menu.itemWithTitle("Effects")->menu()->actions().at(2)->trigger();
    EXPECT_EQ(performed, 1);
}

} // namespace

TEST(WBMainMenu, EveryMenuFitsTheRecorderWindowsCompactBar)
{
    WBMainMenu menu(effects());
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    QMenuBar* bar = menu.createCompactMenuBar(&window);
    layout->setMenuBar(bar);
    window.setFixedWidth(320);
    window.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(bar->actions().size(), 7);
    for (QAction* item : bar->actions()) {
        // A menu that the 320 pixel bar has no room for would lack a valid rectangle or reach
        // outside the bar, and either fails the check.
        const QRect place = bar->actionGeometry(item);
        EXPECT_TRUE(place.isValid() && bar->rect().contains(place)) << item->text().toStdString();
    }
}

TEST(WBMainMenu, TheCompactBarShowsTheDesktopsColoursOverADarkWindow)
{
    WBMainMenu menu(effects());
    QWidget window;
    window.setAutoFillBackground(true);
    QPalette dark = window.palette();
    dark.setColor(QPalette::Window, QColor(40, 40, 40));
    window.setPalette(dark);
    auto* layout = new QVBoxLayout(&window);
    QMenuBar* bar = menu.createCompactMenuBar(&window);
    // A native menu bar is drawn by the desktop and not inside the widget, so grab() would have
    // nothing of it to show.
    bar->setNativeMenuBar(false);
    // Without a palette of its own the bar would take on the window's dark one, as child widgets
    // inherit their parent's palette.
    bar->setPalette(QApplication::palette());
    layout->setMenuBar(bar);
    window.setFixedWidth(320);
    window.show();
    QCoreApplication::processEvents();
    const QImage picture = bar->grab().toImage();
    const QColor face = QApplication::palette().color(QPalette::Window);
    // The whole width, also past the last menu, in the desktop's face colour.
    for (int x : {1, picture.width() / 2, picture.width() - 2})
        EXPECT_EQ(picture.pixelColor(x, 1), face) << x;
    const QRect last = bar->actionGeometry(bar->actions().constLast());
    // Samples halfway between the last menu and the bar's right edge: with the menu ending at 280
    // in a picture 320 wide, x is 300.
    EXPECT_EQ(picture.pixelColor((last.right() + picture.width()) / 2, picture.height() / 2), face);
    // The menus' names in the desktop's text colour on it.
    const QColor text = QApplication::palette().color(QPalette::WindowText);
    bool written = false;
    const QRect first = bar->actionGeometry(bar->actions().constFirst());
    // Smoothed glyph edges blend with the background, so one pixel of the exact text colour is
    // enough and the scan stops there.
    for (int x = first.left(); x <= first.right() && !written; ++x)
        for (int y = first.top(); y <= first.bottom() && !written; ++y)
            written = picture.pixelColor(x, y) == text;
    EXPECT_TRUE(written);
}

TEST(WBMainMenu, SaveAsHasAKeyOnEveryDesktop)
{
    WBMainMenu menu(effects());
    ASSERT_EQ(menu.saveAsItem(), menu.itemWithTitle("Save As..."));
    // Qt's standard Save As sequence can be empty on some platforms, so the item needs a key that
    // does not depend on it alone.
    EXPECT_FALSE(menu.saveAsItem()->shortcut().isEmpty());
}
