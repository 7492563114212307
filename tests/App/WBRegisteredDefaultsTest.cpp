/*
 * Registers the program's default settings and reads them back through the shared defaults object,
 * key by key. Registration has to come first, as the reads that follow look for the values it
 * supplies. The sound setting is followed one step further, into the sound theme, and two keys are
 * checked for having no value at all.
 */
#include "WBSoundTheme.h"
#include "WBUserDefaults.h"
#include "WBUserDefaultsController.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(WBRegisteredDefaults, TableOfRegisteredValues)
{
    WBUserDefaultsController::registerDefaults();
    const WBUserDefaults& defaults = WBUserDefaults::standardUserDefaults();
    EXPECT_TRUE(defaults.boolForKey(QStringLiteral("hotkeyStartRecord")));
    EXPECT_FALSE(defaults.boolForKey(QStringLiteral("startAtLogin")));
    EXPECT_FALSE(defaults.boolForKey(QStringLiteral("hideDockAndMenu")));
    EXPECT_TRUE(defaults.boolForKey(QStringLiteral("wakeFromSleep")));
    // The title of a sound the theme has.
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("systemSound")),
              QStringLiteral("Alarm Clock Elapsed"));
    // The setting holds a title, while the theme's names are lower case with hyphens, so the
    // mapping is checked on the very value that was registered.
    EXPECT_EQ(WBSoundTheme::soundForSetting(defaults.stringForKey(QStringLiteral("systemSound"))),
              QStringLiteral("alarm-clock-elapsed"));
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("defaultiTunesPlaylist")),
              QStringLiteral("Library"));
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("selectedEffect")), -1);
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("gender")), 1);
    EXPECT_TRUE(defaults.boolForKey(QStringLiteral("checkUpdateAtStartup")));
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("selectedPreviewDeviceUID")),
              QStringLiteral("None"));
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("supportServiceHost")),
              QStringLiteral("www.warblet.org"));
    // An invalid QVariant tells a key without a value from one registered as 0 or as an empty
    // string.
    EXPECT_FALSE(defaults.objectForKey(QStringLiteral("logLevel")).isValid());
    EXPECT_FALSE(defaults.objectForKey(QStringLiteral("selectedRecordingDeviceUID")).isValid());
}
