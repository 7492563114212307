/*
 * Checks that trouble with the settings file is told to the user once, and that good settings
 * raise no alert. The fixture puts a recorder in place of the alert window; each test then opens
 * settings on a file in a temporary folder, builds the warning on them and starts it. The titles
 * are compared after the due timers have run, so that an alert raised late is counted too.
 */
#include "WBSettingsWarning.h"
#include "WBAlertPresenter.h"
#include "WBTimersDue.h"
#include "WBUserDefaults.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class WBSettingsWarningTest : public testing::Test
{
protected:
    WBSettingsWarningTest()
    {
        // The presenter is shared by the whole process and this one captures the fixture, so the
        // destructor has to take it out again. Returning 0 answers the alert at once.
        WBAlertPresenter::setPresenter([this](const WBAlert& alert) {
            titles << alert.title;
            return 0;
        });
    }
    ~WBSettingsWarningTest() override { WBAlertPresenter::setPresenter({}); }

    QTemporaryDir dir;
    QStringList titles;
};

TEST_F(WBSettingsWarningTest, ADamagedFileIsSaidOnceWhateverHappensAfter)
{
    const QString path = dir.filePath(QStringLiteral("prefs.plist"));
    {
        // The inner scope closes the file, so its bytes are on disk before the settings read it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("garbage");
    }
    WBUserDefaults defaults(path);
    WBSettingsWarning warning(defaults);
    EXPECT_TRUE(titles.isEmpty()) << "nothing is said before the interface is up";
    warning.start();
    defaults.setObject(QStringLiteral("a"), 1);
    defaults.synchronize();
    EXPECT_TRUE(WBWaitForTimersDue(0));
    EXPECT_EQ(titles, QStringList{QStringLiteral("Settings Cannot Be Read")});
}

TEST_F(WBSettingsWarningTest, WriteFailuresAreSaidOnceAsTheyHappen)
{
    {
        // A plain file stands where the path needs a folder, so sub/prefs.plist cannot be created,
        // whatever rights the user running the test has.
        QFile blocker(dir.filePath(QStringLiteral("sub")));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    WBUserDefaults defaults(dir.filePath(QStringLiteral("sub/prefs.plist")));
    WBSettingsWarning warning(defaults);
    warning.start();
    // The settings file does not exist yet, and that alone is no reason to warn.
    EXPECT_FALSE(warning.hasWarned());
    for (int i = 0; i < 3; ++i) {
        defaults.setObject(QStringLiteral("a"), i);
        EXPECT_FALSE(defaults.synchronize());
    }
    EXPECT_TRUE(WBWaitForTimersDue(0));
    EXPECT_EQ(titles, QStringList{QStringLiteral("Settings Cannot Be Saved")});
}

TEST_F(WBSettingsWarningTest, GoodSettingsSayNothing)
{
    WBUserDefaults defaults(dir.filePath(QStringLiteral("prefs.plist")));
    WBSettingsWarning warning(defaults);
    warning.start();
    defaults.setObject(QStringLiteral("a"), 1);
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_TRUE(WBWaitForTimersDue(0));
    EXPECT_TRUE(titles.isEmpty());
}

} // namespace
