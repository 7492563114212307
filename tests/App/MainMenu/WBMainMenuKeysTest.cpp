// The main menu's keys in every window: plain windows and dialogs that are not modal take them,
// with or without a menu bar, popups and modal dialogs do not; a window's own action answers
// the item with its selector; text fields keep the keys they use.

#include "WBMainMenuKeys.h"
#include "WBMainMenu.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

class WBMainMenuKeysTest : public testing::Test
{
protected:
    WBMainMenuKeysTest()
    {
        QObject::connect(&mainMenu, &WBMainMenu::unhandled,
                         [this](const QString& selector, QAction*) { log << selector; });
    }

    // Shows the window in front, the active one.
    static bool activate(QWidget* window)
    {
        window->show();
        window->activateWindow();
        return QTest::qWaitForWindowActive(window);
    }
    QAction* editItem(const QString& selector) const
    {
        for (QAction* item : mainMenu.menus().at(2)->actions())
            if (WBMainMenu::selector(item) == selector)
                return item;
        return nullptr;
    }
    // The window's own answer to the Edit menu's Delete, which counts in deleted.
    QAction* addOwnDelete(QWidget* window)
    {
        auto* own = new QAction(window);
        WBMainMenu::setSelector(own, "delete");
        window->addAction(own);
        QObject::connect(own, &QAction::triggered, [this] { ++deleted; });
        return own;
    }
    bool enabled(const QString& selector)
    {
        mainMenu.validate(mainMenu.menus().at(2));
        const bool on = editItem(selector)->isEnabled();
        // Closed, the items take their keys again.
        emit mainMenu.menus().at(2)->aboutToHide();
        return on;
    }

    WBMainMenu mainMenu;
    QStringList log;
    int deleted = 0;
};

} // namespace

TEST_F(WBMainMenuKeysTest, PlainWindowsAndDialogsTakeTheKeysPopupsAndModalOnesDoNot)
{
    struct Case
    {
        const char* what;
        Qt::WindowFlags flags;
        Qt::WindowModality modality;
        bool takes;
    };
    const Case cases[] = {
        {"window", Qt::Window, Qt::NonModal, true},
        {"dialog", Qt::Dialog, Qt::NonModal, true},
        {"sheet", Qt::Dialog, Qt::WindowModal, false},
        {"modal dialog", Qt::Dialog, Qt::ApplicationModal, false},
        {"popup", Qt::Popup, Qt::NonModal, false},
        {"tool tip", Qt::ToolTip, Qt::NonModal, false},
    };
    for (const Case& c : cases) {
        QWidget window(nullptr, c.flags);
        window.setWindowModality(c.modality);
        EXPECT_EQ(WBMainMenuKeys::takesKeys(&window), c.takes) << c.what;
    }

    // A window shown before the keys came, and one shown after, answer Ctrl+1 and F1.
    QWidget before;
    before.show();
    WBMainMenuKeys keys(mainMenu);
    QWidget after;
    ASSERT_TRUE(activate(&after));
    QTest::keyClick(&after, Qt::Key_1, Qt::ControlModifier);
    QTest::keyClick(&after, Qt::Key_F1);
    ASSERT_TRUE(activate(&before));
    QTest::keyClick(&before, Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(log, (QStringList{"openRecorderWindow", "showHelp", "openRemindersWindow"}));

    // A modal dialog keeps its keys.
    log.clear();
    QDialog modal;
    modal.setModal(true);
    ASSERT_TRUE(activate(&modal));
    QTest::keyClick(&modal, Qt::Key_2, Qt::ControlModifier);
    EXPECT_TRUE(log.isEmpty()) << log.join(' ').toStdString();
}

TEST_F(WBMainMenuKeysTest, AWindowWithTheMenuBarFiresEachKeyOnce)
{
    WBMainMenuKeys keys(mainMenu);
    QMainWindow window;
    window.setMenuBar(mainMenu.createMenuBar(&window));
    ASSERT_TRUE(activate(&window));
    QTest::keyClick(&window, Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(log, QStringList{"openNotesWindow"});
}

TEST_F(WBMainMenuKeysTest, TheWindowsOwnActionAnswersTheItemOfItsSelector)
{
    WBMainMenuKeys keys(mainMenu);
    EXPECT_EQ(editItem(QStringLiteral("delete"))->shortcut(), QKeySequence(QKeySequence::Delete));
    QWidget window;
    QAction* own = addOwnDelete(&window);
    ASSERT_TRUE(activate(&window));

    EXPECT_TRUE(enabled(QStringLiteral("delete")));
    QTest::keyClick(&window, Qt::Key_Delete);
    EXPECT_EQ(deleted, 1);
    ASSERT_TRUE(mainMenu.perform(editItem(QStringLiteral("delete"))));
    EXPECT_EQ(deleted, 2);

    // Disabled, it disables the item, and the key does nothing.
    own->setEnabled(false);
    EXPECT_FALSE(enabled(QStringLiteral("delete")));
    QTest::keyClick(&window, Qt::Key_Delete);
    EXPECT_EQ(deleted, 2);

    // Another window in front: its own answer, none here, goes down the chain.
    own->setEnabled(true);
    QWidget other;
    ASSERT_TRUE(activate(&other));
    QTest::keyClick(&other, Qt::Key_Delete);
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(log, QStringList{"delete"});
}

TEST_F(WBMainMenuKeysTest, ATextFieldKeepsTheKeysItEditsWith)
{
    WBMainMenuKeys keys(mainMenu);
    QWidget window;
    addOwnDelete(&window);
    auto* field = new QLineEdit(&window);
    (new QVBoxLayout(&window))->addWidget(field);
    ASSERT_TRUE(activate(&window));
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("take"));
    QTest::keyClick(field, Qt::Key_Home);

    QTest::keyClick(field, Qt::Key_Delete);
    EXPECT_EQ(field->text(), QStringLiteral("ake"));
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field->text(), QStringLiteral("take"));
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(field->selectedText(), QStringLiteral("take"));
    EXPECT_EQ(deleted, 0);
    EXPECT_TRUE(log.isEmpty()) << log.join(' ').toStdString();
    // The window's keys still work around it.
    QTest::keyClick(field, Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(log, QStringList{"openRecorderWindow"});
}
