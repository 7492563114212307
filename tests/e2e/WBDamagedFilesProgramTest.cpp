// The whole program launched on files nested far too deep: the settings, the per-user Info.plist
// and the XML library store. Each launch goes on, says what the user must know, and leaves the
// file as it found it.

#include "WBProgramRun.h"
#include "WBRecordedTake.h"
#include "WBTestFiles.h"
#include "WBTestHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// 50,000 arrays inside one another: 750 KB.
QByteArray deepArrays()
{
    return QByteArray("<array>").repeated(50000) + QByteArray("</array>").repeated(50000);
}

QByteArray deepPlist()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + deepArrays() +
           "</plist>\n";
}

QByteArray deepStore()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<warblet-store "
           "identifier=\"6B1C4B52-29C5-4D53-9E58-8B0E0D6C9F11\" version=\"1\">" +
           deepArrays() + "</warblet-store>\n";
}

struct DeepFileCase
{
    const char* name;
    const char* file; // in the home folder
    QByteArray (*contents)();
    const char* alertTitle; // the window that says so; null: none
    const char* logged;     // what the log says about it; null: nothing asked
};

class WBDamagedFilesProgramTest : public testing::TestWithParam<DeepFileCase>
{
protected:
    WBTestHome home;
    WBProgramRun run;

    void TearDown() override
    {
        if (HasFailure())
            WBPrintLog(home, 20000);
    }
};

} // namespace

TEST_P(WBDamagedFilesProgramTest, LaunchGoesOnAndTheFileStaysAsItWas)
{
    const DeepFileCase& testCase = GetParam();
    const QString path = home.file(QString::fromLatin1(testCase.file));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    const QByteArray contents = testCase.contents();
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(contents), contents.size());
    }

    ASSERT_TRUE(run.start()) << "the launch did not come up";
    if (testCase.alertTitle) {
        const QString alert = WBProgramRun::waitForWindow(QString::fromLatin1(testCase.alertTitle));
        ASSERT_FALSE(alert.isEmpty()) << "no alert " << testCase.alertTitle;
        ASSERT_TRUE(WBProgramRun::key(alert, QStringLiteral("Return")));
        ASSERT_TRUE(WBProgramRun::waitUntilGone(QString::fromLatin1(testCase.alertTitle)));
    }
    EXPECT_FALSE(WBProgramRun::waitForWindow(QStringLiteral("^Warblet$")).isEmpty());
    // A take: its settings (the frame, the mode) and its store changes would be written now.
    ASSERT_FALSE(WBRecordTake(run, 0.5).isEmpty());

    ASSERT_TRUE(run.quit());
    EXPECT_TRUE(WBReadFile(path) == contents) << "the file was changed";
    if (testCase.logged) {
        EXPECT_TRUE(WBReadLog(home).contains(testCase.logged));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, WBDamagedFilesProgramTest,
    testing::Values(
        DeepFileCase{"Settings", ".config/Warblet/org.warblet.Warblet.plist", deepPlist,
                     "^Settings Cannot Be Read$", "nested deeper than"},
        // The mode is read from the shipped Info.plist instead; nothing to ask the user.
        DeepFileCase{"InfoPlist", ".config/Warblet/Info.plist", deepPlist, nullptr, nullptr},
        DeepFileCase{"XMLStore", ".local/share/Warblet/Warblet.xml", deepStore, "Warblet\\.xml",
                     nullptr}),
    [](const testing::TestParamInfo<DeepFileCase>& info) { return info.param.name; });
