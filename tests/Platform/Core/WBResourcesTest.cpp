/*
 * Checks that a resource name resolves to a file of the build tree or the source tree, and that an
 * unsuitable name gives an empty path.
 */
#include "WBResources.h"

#include <gtest/gtest.h>

TEST(WBResources, FindsFilesOfTheSourceAndBuildTrees)
{
    EXPECT_EQ(WBResources::path(QStringLiteral("Info.plist")),
              QStringLiteral(WB_TEST_BINARY_DIR "/Resources/Info.plist"));
    EXPECT_EQ(WBResources::path(QStringLiteral("CMakeLists.txt")),
              QStringLiteral(WB_TEST_SOURCE_DIR "/Resources/CMakeLists.txt"));
}

TEST(WBResources, RefusesNamesThatLeaveTheResourceFolders)
{
    EXPECT_TRUE(WBResources::path(QStringLiteral("missing.png")).isEmpty());
    EXPECT_TRUE(WBResources::path(QStringLiteral("../CMakeLists.txt")).isEmpty());
    // An absolute path is refused although this file exists on a Linux system.
    EXPECT_TRUE(WBResources::path(QStringLiteral("/etc/passwd")).isEmpty());
    EXPECT_TRUE(WBResources::path(QString()).isEmpty());
}
