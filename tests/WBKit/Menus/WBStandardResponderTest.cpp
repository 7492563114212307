/*
 * Drives the standard window and Edit commands through a responder chain and checks when their
 * items are enabled and what firing them does. The fixture puts the items in one menu and shows a
 * window with a text field and a button. Moving the focus between these two decides where an Edit
 * command goes: to the field, or, for undo without a field, to the fixture's undo stack. An item's
 * state is validated anew before it is read.
 */
#include "WBStandardResponder.h"
#include "WBResponderChain.h"
#include "WBUndoStack.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A main menu's window and Edit items over a window with a text field and a button.
class WBStandardResponderTest : public testing::Test
{
protected:
    WBStandardResponderTest()
    {
        QMenu* menu = chain.addMenu(QStringLiteral("Edit"));
        for (const char* selector : {"performClose", "performMiniaturize", "undo", "redo", "cut",
                                     "copy", "paste", "delete", "selectAll"})
            items[QString::fromLatin1(selector)] =
                WBResponderChain::addItem(menu, QString::fromLatin1(selector), selector);
        // The responder asks the lambda for the undo stack, so what a test registers on the member
        // is what the menu's undo finds.
        chain.addResponder(&owner, WBStandardResponder::make([this] { return &undo; }));
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        layout->addWidget(button);
        window.show();
        QApplication::setActiveWindow(&window);
        // The window system may activate the window later than show() returns, and the tests
        // depend on focus and on the active window.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Whether the item is enabled now, as its menu would show it.
    bool enabled(const char* selector)
    {
        // Without this the item would still show the state of the last validation, from before the
        // focus or selection changed.
        chain.validate(chain.menus().first());
        return items.value(QString::fromLatin1(selector))->isEnabled();
    }
    bool perform(const char* selector)
    {
        return chain.perform(items.value(QString::fromLatin1(selector)));
    }

    WBResponderChain chain;
    QObject owner;
    WBUndoStack undo;
    QHash<QString, QAction*> items;
    QWidget window;
    // Both widgets start without a parent; adding them to the window's layout makes the window
    // their owner, which deletes them.
    QLineEdit* field = new QLineEdit(QStringLiteral("hello world"));
    QPushButton* button = new QPushButton(QStringLiteral("OK"));
};

TEST_F(WBStandardResponderTest, EditItemsFollowTheFocusedFieldAndAreOffWithoutOne)
{
    // With text on the clipboard, paste can only be off because no field has the focus.
    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    button->setFocus();
    // Nothing to edit: every Edit item is off, and firing one does nothing.
    for (const char* selector : {"undo", "redo", "cut", "copy", "paste", "delete", "selectAll"})
        EXPECT_FALSE(enabled(selector)) << selector;
    EXPECT_FALSE(perform("selectAll"));

    field->setFocus();
    field->deselect();
    EXPECT_TRUE(enabled("selectAll"));
    EXPECT_FALSE(enabled("copy"));
    EXPECT_FALSE(enabled("delete"));
    EXPECT_TRUE(enabled("paste"));
    ASSERT_TRUE(perform("selectAll"));
    EXPECT_EQ(field->selectedText(), QStringLiteral("hello world"));
    ASSERT_TRUE(perform("copy"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("hello world"));
    // The selection made by selectAll is still there after the copy, so this empties the whole
    // field and gives undo something to bring back.
    ASSERT_TRUE(perform("delete"));
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_TRUE(enabled("undo"));
    ASSERT_TRUE(perform("undo"));
    EXPECT_EQ(field->text(), QStringLiteral("hello world"));
    EXPECT_TRUE(enabled("redo"));

    // A read-only field can be copied from, not changed.
    field->setReadOnly(true);
    // With text selected, cut and delete can only be off because the field is read-only.
    field->selectAll();
    EXPECT_TRUE(enabled("copy"));
    EXPECT_FALSE(enabled("cut"));
    EXPECT_FALSE(enabled("paste"));
    EXPECT_FALSE(enabled("delete"));

    // A password field gives nothing away.
    field->setReadOnly(false);
    field->setEchoMode(QLineEdit::Password);
    field->selectAll();
    EXPECT_FALSE(enabled("copy"));
    EXPECT_FALSE(enabled("cut"));
}

TEST_F(WBStandardResponderTest, UndoWithoutAFieldGoesToTheStoresUndoManager)
{
    button->setFocus();
    EXPECT_FALSE(enabled("undo"));
    int value = 0;
    undo.registerUndo([&] { value = 1; });
    undo.setActionName(QStringLiteral("Rename Note"));
    ASSERT_TRUE(enabled("undo"));
    EXPECT_EQ(items.value(QStringLiteral("undo"))->text(), QStringLiteral("Undo Rename Note"));
    ASSERT_TRUE(perform("undo"));
    EXPECT_EQ(value, 1);
    // The one registered action has been used up, so the item goes off again.
    EXPECT_FALSE(enabled("undo"));
}

TEST_F(WBStandardResponderTest, CloseAndMinimizeActOnTheActiveWindow)
{
    EXPECT_TRUE(enabled("performMiniaturize"));
    ASSERT_TRUE(perform("performMiniaturize"));
    EXPECT_TRUE(window.isMinimized());
    window.showNormal();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(perform("performClose"));
    EXPECT_FALSE(window.isVisible());
    // With no active window there is nothing to close or minimize, so both items must go off.
    QApplication::setActiveWindow(nullptr);
    EXPECT_FALSE(enabled("performClose"));
    EXPECT_FALSE(enabled("performMiniaturize"));
}

} // namespace
