// The hot key of the whole program on an X11 display where another client of the display holds
// the shortcut: the program says so in its log and in the General pane, read through the
// program's accessibility tree, both for the shortcut saved in an earlier run and for one the
// user sets in the pane.

#include "WBAccessibleTree.h"
#include "WBProgramRun.h"
#include "WBPropertyList.h"
#include "WBSavedShortcut.h"
#include "WBTestFiles.h"
#include "WBTestHome.h"
#include "WBXTestClient.h"

#include <QDBusConnection>
#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>

namespace {

constexpr xcb_keysym_t kR = 0x72;
constexpr xcb_keysym_t kJ = 0x6a;

class WBHotKeyProgramTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(other.isConnected()) << "no X display: run under scripts/test-env";
        home.setVariable("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", QStringLiteral("1"));
        ASSERT_TRUE(accessibility.isRegistered());
        // The user chose Ctrl+Alt+R in an earlier run.
        ASSERT_TRUE(WBSaveShortcut(home, kR));
    }
    void TearDown() override
    {
        if (HasFailure())
            WBPrintLog(home);
        EXPECT_TRUE(run.quitIfRunning());
    }
    QString log() const { return QString::fromUtf8(WBReadLog(home)); }
    qint64 pid() { return run.process().processId(); }

    WBTestHome home;
    WBFakeAccessibilityBus accessibility{QDBusConnection::sessionBus()};
    // Another client of the display, which takes the shortcuts first.
    WBXTestClient other;
    WBProgramRun run;
};

} // namespace

TEST_F(WBHotKeyProgramTest, AShortcutAnotherClientHoldsIsSaidInTheLogAndTheGeneralPane)
{
    ASSERT_TRUE(other.grab(kR, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1));
    // Ctrl+Alt+J the other client holds only with Num Lock on (Mod2): typed without it, the
    // keys still reach the pane, and the program, which takes a shortcut with every lock,
    // cannot have it.
    ASSERT_TRUE(other.grab(kJ, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_2));
    ASSERT_TRUE(run.start());
    // The hot key is set up once the recorder is drawn, which may come after the start.
    const QString refused =
        QStringLiteral("The hot key Ctrl+Alt+R does not work: another program holds it");
    EXPECT_TRUE(QTest::qWaitFor([&] { return log().contains(refused); }, WBProgramRun::kReactionMs))
        << log().toStdString();

    // Warblet > Preferences... from the recorder's menu bar: the General pane says so.
    const QString recorder = WBProgramRun::waitForWindow(QStringLiteral("^Warblet$"));
    ASSERT_FALSE(recorder.isEmpty());
    ASSERT_TRUE(WBProgramRun::waitUntilDrawn(recorder));
    ASSERT_TRUE(WBProgramRun::choosePreferences(recorder));
    const QString pane = WBProgramRun::waitForWindow(QStringLiteral("^General$"));
    ASSERT_FALSE(pane.isEmpty());
    // Said once, not again when the pane opens.
    EXPECT_EQ(log().count(refused), 1);
    const QString held =
        QStringLiteral("Another program already uses Ctrl+Alt+R. Choose another shortcut.");
    QStringList names = WBWaitForAccessibleName(pid(), held, WBProgramRun::kReactionMs);
    EXPECT_TRUE(names.contains(held)) << names.join(" | ").toStdString();
    // The control still shows the user's shortcut.
    EXPECT_TRUE(names.contains(QStringLiteral("Ctrl+Alt+R"))) << names.join(" | ").toStdString();
    const QString folder = QStringLiteral(WB_TEST_BINARY_DIR "/screenshots");
    QDir().mkpath(folder);
    EXPECT_TRUE(WBProgramRun::waitForPicture(pane).save(folder + "/general-pane-hot-key-held.png"));

    // Setting another shortcut the other client holds: said in the pane and the log, and the
    // saved one stays.
    ASSERT_TRUE(WBProgramRun::key(pane, {QStringLiteral("Tab"), QStringLiteral("Tab"),
                                         QStringLiteral("Tab"), QStringLiteral("Tab"),
                                         QStringLiteral("space")}));
    ASSERT_TRUE(WBProgramRun::key(pane, QStringLiteral("ctrl+alt+j")));
    const QString heldJ =
        QStringLiteral("Another program already uses Ctrl+Alt+J. Choose another shortcut.");
    names = WBWaitForAccessibleName(pid(), heldJ, WBProgramRun::kReactionMs);
    EXPECT_TRUE(names.contains(heldJ)) << names.join(" | ").toStdString();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return log().contains(
                QStringLiteral("The hot key Ctrl+Alt+J is not set: another program holds it"));
        },
        WBProgramRun::kReactionMs))
        << log().toStdString();
    EXPECT_EQ(WBPropertyList::readFile(home.file(kWBSettingsFile))
                  .toMap()
                  .value("recordShortcut")
                  .toMap()
                  .value("keyCode")
                  .toLongLong(),
              qlonglong(kR));
}
