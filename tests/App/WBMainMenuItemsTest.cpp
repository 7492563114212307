// Every item of the main menu either does something when it fires or is disabled: the delegate
// brought up as at launch (taskbar mode, the test sound server), then each item in menu order.

#include "AppDelegate.h"
#include "WBActionHandler.h"
#include "WBAlertPresenter.h"
#include "WBLibrary.h"
#include "WBMainMenu.h"
#include "WBMainWindow.h"
#include "WBMovie.h"
#include "WBNotificationCenter.h"
#include "WBQuitPath.h"
#include "WBRecordWindowController.h"
#include "WBRecordingManager.h"
#include "WBResponderChain.h"
#include "WBTestHome.h"
#include "WBTimersDue.h"
#include "WBUserDefaultsController.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTextEdit>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

// What a user could notice of the program: its windows, the recorder, files it made, what it
// asked the desktop to open, the notices of ended actions and of quitting.
struct Observation
{
    QStringList windows;
    QString selection;
    bool recorderVisible = false;
    bool recorderMinimized = false;
    bool effectsHidden = false;
    bool recording = false;
    bool paused = false;
    bool playing = false;
    int effect = 0;
    QStringList files;
    QByteArray opened;
    int endedActions = 0;
    int willTerminate = 0;

    bool operator==(const Observation&) const = default;
};

class WBMainMenuItemsTest : public testing::Test
{
protected:
    WBMainMenuItemsTest()
    {
        home.setVariable("TMPDIR", home.file("tmp"));
        QDir().mkpath(home.file("tmp"));
        QDir().mkpath(home.file("Desktop"));
        // Stand-ins for the desktop's openers record what they were asked to open.
        QDir().mkpath(home.file("bin"));
        for (const char* name : {"xdg-open", "xdg-email"}) {
            QFile script(home.file(QStringLiteral("bin/") + QString::fromLatin1(name)));
            EXPECT_TRUE(script.open(QIODevice::WriteOnly));
            script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"$HOME/opened\"\n");
            script.close();
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        home.setVariable("PATH",
                         home.file("bin") + QLatin1Char(':') + qEnvironmentVariable("PATH"));
        WBUserDefaultsController::registerDefaults();
        WBAlertPresenter::setPresenter([](const WBAlert&) { return 0; });
        WBNotificationCenter::defaultCenter().addObserver(
            &receiver, WBActionHandler::kWBDidEndPerformingActionNotification, nullptr,
            [this](const WBNotification&) { ++endedActions; });
        WBNotificationCenter::defaultCenter().addObserver(
            &receiver, QString::fromLatin1(kWBApplicationWillTerminateNotification), nullptr,
            [this](const WBNotification&) { ++willTerminate; });
    }
    ~WBMainMenuItemsTest() override
    {
        WBNotificationCenter::defaultCenter().removeObserver(&receiver);
        WBAlertPresenter::setPresenter({});
    }

    Observation observe()
    {
        QCoreApplication::processEvents();
        Observation seen;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->isVisible() && !qobject_cast<QMenu*>(widget))
                seen.windows << widget->windowTitle() + (widget->isMinimized()
                                                             ? QStringLiteral(" (minimized)")
                                                             : QString());
        if (auto* text = qobject_cast<QTextEdit*>(QApplication::focusWidget()))
            seen.selection = text->textCursor().selectedText();
        else if (auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
            seen.selection = line->selectedText();
        seen.windows.sort();
        if (WBRecordWindowController* recorder = delegate.existingRecordWindowController()) {
            seen.recorderVisible = recorder->isWindowLoaded() && recorder->window()->isVisible();
            seen.recorderMinimized =
                recorder->isWindowLoaded() && recorder->window()->isMinimized();
            seen.effectsHidden = recorder->isWindowLoaded() && recorder->window()->effectsHidden();
            seen.playing = recorder->currentMovie() && recorder->currentMovie()->rate() != 0;
        }
        const WBRecordingManager& engine = delegate.recordingManager();
        seen.recording = engine.isRecording();
        seen.paused = engine.isPaused();
        seen.effect = engine.selectedEffect();
        for (const QString& folder : {home.file("Desktop"), delegate.library()->notesFolder()})
            seen.files << QDir(folder).entryList(QDir::Files);
        QFile opened(home.file("opened"));
        if (opened.open(QIODevice::ReadOnly))
            seen.opened = opened.readAll();
        seen.endedActions = endedActions;
        seen.willTerminate = willTerminate;
        return seen;
    }

    // Fires the item as its menu would show it now; true when it was enabled.
    bool fire(QAction* item, QMenu* menu)
    {
        if (QWidget* window = QApplication::activeWindow();
            !window && delegate.existingRecordWindowController())
            QApplication::setActiveWindow(delegate.existingRecordWindowController()->window());
        delegate.mainMenu()->validate(menu);
        if (!item->isEnabled())
            return false;
        delegate.mainMenu()->perform(item);
        return true;
    }

    WBTestHome home;
    QObject receiver;
    int endedActions = 0;
    int willTerminate = 0;
    AppDelegate delegate;
};

TEST_F(WBMainMenuItemsTest, EveryEnabledItemDoesSomething)
{
    ASSERT_TRUE(delegate.init());
    delegate.awakeFromNib();
    delegate.applicationDidFinishLaunching();
    ASSERT_FALSE(delegate.isMenuApp()) << "the test environment has no tray";
    WBRecordWindowController* recorder = delegate.recordWindowController();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(recorder->window()));
    // The menus are complete once the launch is, after the window's first frame.
    ASSERT_TRUE(QTest::qWaitFor([&] { return delegate.isLaunchComplete(); }));
    recorder->setSavePanel([this](QWidget*, const QString& name) {
        return home.file(QStringLiteral("Desktop/saved ") + name);
    });

    // The items in menu order, those that end the window or the program last. They are
    // looked up again at each step: the Actions menu is rebuilt as the store changes.
    const QStringList last = {QStringLiteral("performClose"), QStringLiteral("quitApplication")};
    const auto itemsNow = [&] {
        QList<std::pair<QAction*, QMenu*>> items;
        std::function<void(QMenu*)> collect = [&](QMenu* menu) {
            for (QAction* item : menu->actions()) {
                if (item->menu())
                    collect(item->menu());
                else if (!WBResponderChain::selector(item).isEmpty())
                    items.append({item, menu});
            }
        };
        for (QMenu* menu : delegate.mainMenu()->menus())
            collect(menu);
        std::stable_partition(items.begin(), items.end(), [&](const auto& entry) {
            return !last.contains(WBResponderChain::selector(entry.first));
        });
        return items;
    };

    QStringList disabled;
    const qsizetype count = itemsNow().size();
    for (qsizetype index = 0; index < count; ++index) {
        const auto items = itemsNow();
        ASSERT_EQ(items.size(), count);
        const auto [item, menu] = items.at(index);
        const QString selector = WBResponderChain::selector(item);
        const QString name = item->text() + QStringLiteral(" (") + selector + QLatin1Char(')');
        // A window opener is seen only when its window is not already up.
        if (selector == QLatin1String("openRecorderWindow"))
            recorder->window()->hide();
        // The effect already chosen stays chosen.
        if (item->isCheckable() && item->isChecked())
            continue;
        const Observation before = observe();
        if (!fire(item, menu)) {
            disabled << name;
            continue;
        }
        // Some effects come from other processes (the desktop's opener): give them a moment.
        const bool changed =
            observe() != before || QTest::qWaitFor([&] { return observe() != before; }, 10000);
        EXPECT_TRUE(changed) << "enabled and inert: " << name.toStdString() << " (focus: "
                             << (QApplication::focusWidget()
                                     ? QApplication::focusWidget()->metaObject()->className()
                                     : "none")
                             << ")";
        // What the item started on this thread's timers has run.
        EXPECT_TRUE(WBWaitForTimersDue(200));
        // A recording started here ends, with a take of a second or more, so that the next
        // items see a take.
        if (delegate.recordingManager().isRecording()) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return recorder->timeFieldValue() >= 1.0; }, 10000))
                << recorder->timeFieldValue();
            recorder->stopRecordingAndPlayback();
        }
    }
    std::printf("disabled: %s\n", qPrintable(disabled.join(QStringLiteral(", "))));
}

// Launched with "-S" the recorder window is not made yet: its menu items open it and go on
// there, or, needing a take, are disabled.
TEST_F(WBMainMenuItemsTest, BeforeTheRecorderIsMadeItsItemsOpenItOrAreDisabled)
{
    ASSERT_TRUE(delegate.init());
    delegate.awakeFromNib();
    ASSERT_EQ(delegate.existingRecordWindowController(), nullptr);
    WBMainMenu* menu = delegate.mainMenu();
    // Fired from the menu that holds it.
    const auto fireItem = [this](QAction* item) {
        for (QObject* holder : item->associatedObjects())
            if (auto* itsMenu = qobject_cast<QMenu*>(holder))
                return fire(item, itsMenu);
        ADD_FAILURE() << "in no menu: " << item->text().toStdString();
        return false;
    };
    EXPECT_FALSE(fireItem(menu->recorderItemAt(WBMainMenu::kCurrentActionItemIndex)));
    EXPECT_FALSE(fireItem(menu->itemWithTag(WBMainMenu::kPlayItemTag)));
    EXPECT_FALSE(fireItem(menu->saveAsItem()));
    ASSERT_EQ(delegate.existingRecordWindowController(), nullptr);

    ASSERT_TRUE(fireItem(menu->itemWithTag(WBMainMenu::kRecordItemTag)));
    WBRecordWindowController* recorder = delegate.existingRecordWindowController();
    ASSERT_NE(recorder, nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(recorder->window()));
    EXPECT_TRUE(delegate.recordingManager().isRecording());
    recorder->stopRecordingAndPlayback();
}

} // namespace
