// The whole program with a settings file whose notes toolbar holds thirty thousand spaces (a
// file of more than a megabyte): the notes window opens at its usual size with a few of them,
// as the X server shows it, and the program goes on answering and quits.

#include "WBProgramRun.h"
#include "WBProgramSettings.h"
#include "WBTestDesktop.h"
#include "WBTestFiles.h"
#include "WBTestHome.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class WBStoredToolbarProgramTest : public testing::Test
{
protected:
    void TearDown() override
    {
        if (HasFailure())
            WBPrintLog(home);
    }

    WBTestHome home;
    WBTestDesktop desktop;
    WBProgramRun run;
};

} // namespace

TEST_F(WBStoredToolbarProgramTest, ThirtyThousandSpacesOpenTheNotesWindowAtItsUsualSize)
{
    QByteArray settings("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                        "<key>NSToolbar Configuration NotesWindowToolbar</key><dict>"
                        "<key>TB Item Identifiers</key><array>");
    for (int n = 0; n < 30000; ++n)
        settings += "<string>NSToolbarSpaceItem</string>";
    settings += "</array></dict></dict></plist>\n";
    const QString file = home.file(".config/Warblet/org.warblet.Warblet.plist");
    ASSERT_TRUE(WBWriteFile(file, settings));
    ASSERT_GT(QFileInfo(file).size(), 1000000);
    // In the taskbar mode, with the main menu's bar on the window.
    ASSERT_TRUE(WBWriteProgramMode(home, false));
    ASSERT_TRUE(desktop.start()) << desktop.error().toStdString();
    ASSERT_TRUE(run.start());
    const WBTestDesktop::Window recorder = desktop.waitForWindow(QStringLiteral("^Warblet$"));
    ASSERT_NE(recorder, 0u);

    ASSERT_TRUE(WBProgramRun::key(QString::number(recorder), QStringLiteral("ctrl+2")));
    const WBTestDesktop::Window notes = desktop.waitForWindow(QStringLiteral("^Notes$"));
    ASSERT_NE(notes, 0u);
    EXPECT_TRUE(WBProgramRun::waitUntilDrawn(QString::number(notes)));
    EXPECT_EQ(desktop.clientGeometry(notes).size(), QSize(760, 460));
    const QImage picture = WBProgramRun::picture(QString::number(notes));
    EXPECT_EQ(picture.size(), QSize(760, 460));
    const QString artifacts = QStringLiteral(WB_TEST_BINARY_DIR) + QStringLiteral("/artifacts");
    QDir().mkpath(artifacts);
    picture.save(artifacts + QStringLiteral("/stored-toolbar-notes.png"));

    // It answers on the bus, and quits when asked.
    EXPECT_TRUE(WBProgramRun::waitForAnswer());
    ASSERT_TRUE(run.quit());
}
