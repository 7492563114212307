/*
 * Checks the folders worked out from the XDG variables and from user-dirs.dirs. Each test makes
 * its own WBTestHome and builds the expected paths with home.file().
 */
#include "WBPaths.h"
#include "WBTestHome.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

TEST(WBPaths, FollowTheXdgVariables)
{
    WBTestHome home;
    EXPECT_EQ(WBPaths::applicationSupportFolder(), home.file(".local/share/Warblet"));
    EXPECT_EQ(WBPaths::logFolder(), home.file(".local/state/org.warblet.Warblet"));
    EXPECT_EQ(WBPaths::preferencesFolder(), home.file(".config/Warblet"));
    EXPECT_EQ(WBPaths::notesFolder(), home.file("Music/Warblet"));
    EXPECT_EQ(WBPaths::desktopFolder(), home.file("Desktop"));
}

TEST(WBPaths, RelativeXdgValuesAreIgnored)
{
    WBTestHome home;
    // The XDG base directory rules accept absolute paths only, so a relative value must give the
    // same answer as no value.
    home.setVariable("XDG_DATA_HOME", QStringLiteral("relative/share"));
    EXPECT_EQ(WBPaths::dataHome(), home.file(".local/share"));
}

TEST(WBPaths, UserDirsFileNamesTheMusicAndDesktopFolders)
{
    WBTestHome home;
    QDir().mkpath(home.file(".config"));
    QFile file(home.file(".config/user-dirs.dirs"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // $HOME is expanded, an absolute path is taken as it stands, and an entry that names just the
    // home folder counts as unset, so DOCUMENTS falls back to Documents in the home.
    file.write("# comment\nXDG_MUSIC_DIR=\"$HOME/Sound Files\"\nXDG_DESKTOP_DIR=\"/srv/desk\"\n"
               "XDG_DOCUMENTS_DIR=\"$HOME/\"\n");
    file.close();
    EXPECT_EQ(WBPaths::musicFolder(), home.file("Sound Files"));
    EXPECT_EQ(WBPaths::desktopFolder(), QStringLiteral("/srv/desk"));
    EXPECT_EQ(WBPaths::userDirectory(QStringLiteral("DOCUMENTS")), home.file("Documents"));
}
