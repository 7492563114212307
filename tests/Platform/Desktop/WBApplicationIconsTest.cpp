/*
 * Looks up application icons in a small hicolor theme made of real PNG files. SetUp() points
 * XDG_DATA_DIRS at a folder inside the test home, so the icons installed on the machine cannot
 * affect the result, and the user's own data folder is searched as well. One test covers names
 * that lead to a file, the other those that must lead to none.
 */
#include "WBApplicationIcons.h"
#include "WBTestHome.h"

#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

namespace {

class WBApplicationIconsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        home.setVariable("XDG_DATA_DIRS", home.file("system"));
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(Qt::green);
        for (const char* folder :
             {"system/icons/hicolor/64x64/apps", "system/icons/hicolor/48x48/apps",
              ".local/share/icons/hicolor/32x32/apps"})
            QDir().mkpath(home.file(folder));
        image.save(home.file("system/icons/hicolor/64x64/apps/tool.png"));
        image.save(home.file("system/icons/hicolor/48x48/apps/tool.png"));
        image.save(home.file(".local/share/icons/hicolor/32x32/apps/mine.png"));
        image.save(home.file("elsewhere.png"));
    }
    WBTestHome home;
};

} // namespace

TEST_F(WBApplicationIconsTest, AThemeNameFindsTheLargerUsualSizeFirstAndTheUsersThemeToo)
{
    // This icon exists at 64x64 and at 48x48, and the 48x48 file is expected, so the search does
    // not simply start with the largest size.
    EXPECT_EQ(WBApplicationIcons::iconFileForName("tool"),
              home.file("system/icons/hicolor/48x48/apps/tool.png"));
    EXPECT_EQ(WBApplicationIcons::iconFileForName("mine"),
              home.file(".local/share/icons/hicolor/32x32/apps/mine.png"));
    // An absolute path is handed back unchanged if the file exists, even outside the theme
    // folders. The other test shows that a missing one gives an empty answer.
    EXPECT_EQ(WBApplicationIcons::iconFileForName(home.file("elsewhere.png")),
              home.file("elsewhere.png"));
}

TEST_F(WBApplicationIconsTest, ANameIsNeverAPathIntoAnotherFolder)
{
    EXPECT_TRUE(WBApplicationIcons::iconFileForName("../../../../elsewhere").isEmpty());
    EXPECT_TRUE(WBApplicationIcons::iconFileForName("apps/tool").isEmpty());
    EXPECT_TRUE(WBApplicationIcons::iconFileForName("missing").isEmpty());
    EXPECT_TRUE(WBApplicationIcons::iconFileForName(home.file("missing.png")).isEmpty());
    EXPECT_FALSE(WBApplicationIcons::iconRecordFromPath(home.file("missing.png")));
}
