// The hot key of the whole program in a Wayland session (XDG_SESSION_TYPE=wayland; the program
// still draws on the test display through X11): bound through the stand-in portal on the test
// bus, pressed through its Activated signal, and the General pane read through the program's
// accessibility tree, which Qt exports on the bus that a stand-in org.a11y.Bus names.

#include "WBAccessibleTree.h"
#include "WBFakeShortcutsPortal.h"
#include "WBMediaProbe.h"
#include "WBProgramRun.h"
#include "WBPropertyList.h"
#include "WBSavedShortcut.h"
#include "WBTestFiles.h"
#include "WBTestHome.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Keeps a picture of the window in the build folder's screenshots.
void saveScreenshot(const QString& window, const QString& name)
{
    const QString folder = QStringLiteral(WB_TEST_BINARY_DIR "/screenshots");
    QDir().mkpath(folder);
    const QPixmap picture = QGuiApplication::primaryScreen()->grabWindow(WId(window.toULongLong()));
    EXPECT_TRUE(picture.save(folder + QLatin1Char('/') + name)) << name.toStdString();
}

qint64 fileSize(const QString& path)
{
    return QFileInfo(path).size();
}

class WBPortalProgramTest : public testing::Test
{
protected:
    void SetUp() override
    {
        home.setVariable("XDG_SESSION_TYPE", QStringLiteral("wayland"));
        home.setVariable("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", QStringLiteral("1"));
        ASSERT_TRUE(accessibility.isRegistered());
        // The user chose Ctrl+Alt+R in an earlier run.
        ASSERT_TRUE(WBSaveShortcut(home, 0x72));
    }
    void TearDown() override
    {
        if (HasFailure())
            WBPrintLog(home);
        EXPECT_TRUE(run.quitIfRunning());
    }

    QString currentFilepath() { return run.property(QStringLiteral("currentFilepath")).toString(); }
    // Opens the preferences from the recorder's menu bar (Warblet > Preferences...) and gives
    // the names of the program's accessible objects once the General pane shows the text; the
    // pane's picture is kept under the name.
    QStringList generalPaneNames(const QString& recorder, const QString& expected,
                                 const QString& picture)
    {
        // Mapped is not yet laid out and painted.
        if (!WBProgramRun::waitUntilDrawn(recorder) || !WBProgramRun::choosePreferences(recorder))
            return {};
        const QString pane = WBProgramRun::waitForWindow(QStringLiteral("^General$"));
        if (pane.isEmpty())
            return {};
        const QStringList names =
            WBWaitForAccessibleName(run.process().processId(), expected, WBProgramRun::kReactionMs);
        saveScreenshot(pane, picture);
        return names;
    }

    WBTestHome home;
    WBFakeAccessibilityBus accessibility{QDBusConnection::sessionBus()};
    WBProgramRun run;
};

} // namespace

TEST_F(WBPortalProgramTest,
       TheStoredShortcutIsBoundThroughThePortalAndItsActivationsStartAndStopATake)
{
    WBFakeShortcutsPortal portal(QDBusConnection::sessionBus());
    ASSERT_TRUE(portal.isRegistered());
    ASSERT_TRUE(run.start({QStringLiteral("-S")}));
    // At launch the stored shortcut is bound, with the preferred trigger in the portal's notation.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return portal.boundTriggers().value("Record") == QLatin1String("CTRL+ALT+r"); },
        WBProgramRun::kReactionMs))
        << portal.events.join('\n').toStdString();
    EXPECT_TRUE(portal.events.filter("BindShortcuts ")
                    .value(0)
                    .endsWith(" Record CTRL+ALT+r Open the recorder and start or stop a recording"))
        << portal.events.join('\n').toStdString();
    EXPECT_FALSE(WBProgramRun::hasMappedWindow(QStringLiteral("^Warblet$")));
    const QString before = currentFilepath();

    // The desktop's press opens the recorder and starts a take that grows.
    ASSERT_EQ(portal.activate("Record"), 1);
    const QString recorder = WBProgramRun::waitForWindow(QStringLiteral("^Warblet$"));
    ASSERT_FALSE(recorder.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return currentFilepath() != before && currentFilepath().endsWith(".mov"); },
        WBProgramRun::kReactionMs));
    const QString take = currentFilepath();
    ASSERT_TRUE(QTest::qWaitFor([&] { return fileSize(take) > 0; }, WBProgramRun::kReactionMs));
    // Releasing the keys is no second press: the take goes on growing.
    portal.deactivate("Record");
    const qint64 released = fileSize(take);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return fileSize(take) > released; }, WBProgramRun::kReactionMs));
    EXPECT_EQ(currentFilepath(), take);

    // The second press stops it: the third begins a new take, and the first grows no more.
    ASSERT_EQ(portal.activate("Record"), 1);
    ASSERT_EQ(portal.activate("Record"), 1);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return currentFilepath() != take; }, WBProgramRun::kReactionMs));
    const QString next = currentFilepath();
    const qint64 stopped = fileSize(take);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fileSize(next) > 0; }, WBProgramRun::kReactionMs));
    const qint64 grown = fileSize(next);
    EXPECT_TRUE(QTest::qWaitFor([&] { return fileSize(next) > grown; }, WBProgramRun::kReactionMs));
    EXPECT_EQ(fileSize(take), stopped);
    const WBMediaProbe probe = WBMediaProbe::probe(take);
    EXPECT_TRUE(probe.opened) << take.toStdString();
    EXPECT_GT(probe.durationSeconds, 0.0);

    // The General pane shows the trigger the portal reported.
    const QString expected = QStringLiteral("The desktop has set the hot key to CTRL+ALT+r.");
    const QStringList names = generalPaneNames(recorder, expected, "general-pane-portal.png");
    EXPECT_TRUE(names.contains(expected)) << names.join(" | ").toStdString();
}

TEST_F(WBPortalProgramTest, AWaylandSessionWithoutThePortalsShortcutsSaysThePaneHasNoHotKey)
{
    // The desktop's portal runs, but its backend offers no global shortcuts.
    WBFakeShortcutsPortal portal(QDBusConnection::sessionBus(), false);
    ASSERT_TRUE(portal.isRegistered());
    ASSERT_TRUE(run.start());
    const QString recorder = WBProgramRun::waitForWindow(QStringLiteral("^Warblet$"));
    ASSERT_FALSE(recorder.isEmpty());
    const QString expected = QStringLiteral(
        "No global hot key is available on this desktop: it needs an X11 session, or a desktop "
        "portal that offers global shortcuts.");
    const QStringList names = generalPaneNames(recorder, expected, "general-pane-no-hot-key.png");
    EXPECT_TRUE(names.contains(expected)) << names.join(" | ").toStdString();
    EXPECT_TRUE(portal.events.isEmpty()) << portal.events.join('\n').toStdString();
}
