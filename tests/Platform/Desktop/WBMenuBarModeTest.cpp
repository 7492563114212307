/*
 * Checks which Info.plist decides whether the program is a menu bar application, and how that
 * choice is read and written. Each test that touches files first makes a WBTestHome, then puts a
 * user file in place, spoils it or leaves it out, and asks WBMenuBarMode for the effective path
 * and the mode. The write test goes the other way, reading the stored file back through
 * WBPropertyList as well as through readIsMenuApp. The last test uses no files and checks how the
 * setting and the presence of a tray combine.
 */
#include "WBMenuBarMode.h"
#include "WBPropertyList.h"
#include "WBTestHome.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// The argument is raw XML put straight after the key, so a case can store a value of any property
// list type. The file is closed when the function returns, which puts the whole text on disk
// before the caller reads it.
void writeUserInfo(const QByteArray& lsUIElement)
{
    QDir().mkpath(QFileInfo(WBMenuBarMode::userInfoPlistPath()).absolutePath());
    QFile file(WBMenuBarMode::userInfoPlistPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray body = "<dict><key>CFBundleVersion</key><string>100</string>";
    if (!lsUIElement.isEmpty())
        body += "<key>LSUIElement</key>" + lsUIElement;
    body += "</dict>";
    file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body +
               "</plist>\n");
}

} // namespace

struct ModeCase
{
    const char* stored; // empty: no LSUIElement key
    bool menuApp;
};

class WBMenuBarModeTable : public testing::TestWithParam<ModeCase>
{
};

TEST_P(WBMenuBarModeTable, OnlyTheString1MeansMenuBarMode)
{
    WBTestHome home;
    writeUserInfo(GetParam().stored);
    // The user file counts even when it has no LSUIElement key, so the mode checked next is read
    // from that file in every case.
    EXPECT_EQ(WBMenuBarMode::effectiveInfoPlistPath(), WBMenuBarMode::userInfoPlistPath());
    EXPECT_EQ(WBMenuBarMode::readIsMenuApp(), GetParam().menuApp);
}

// The type matters as much as the text: a QVariant holding the integer or the real 1 also turns
// into the string "1", so a check of toString() alone would accept both rows.
INSTANTIATE_TEST_SUITE_P(Cases, WBMenuBarModeTable,
                         testing::Values(ModeCase{"<string>1</string>", true},
                                         ModeCase{"<string>0</string>", false},
                                         ModeCase{"<string>YES</string>", false},
                                         ModeCase{"<true/>", false},
                                         ModeCase{"<integer>1</integer>", false},
                                         ModeCase{"<real>1</real>", false}, ModeCase{"", false}));

TEST(WBMenuBarMode, WithoutAUserFileTheShippedInfoPlistCounts)
{
    WBTestHome home;
    ASSERT_FALSE(QFileInfo::exists(WBMenuBarMode::userInfoPlistPath()));
    const QString shipped = WBMenuBarMode::effectiveInfoPlistPath();
    ASSERT_FALSE(shipped.isEmpty());
    EXPECT_TRUE(shipped.endsWith(QStringLiteral("/Info.plist")));
    const QVariantMap info = WBPropertyList::readFile(shipped).toMap();
    // Compared with the value in the shipped file instead of a fixed true or false, so the test
    // holds whichever mode that file sets.
    EXPECT_EQ(WBMenuBarMode::readIsMenuApp(),
              WBMenuBarMode::isMenuAppValue(info.value("LSUIElement")));
}

TEST(WBMenuBarMode, AnUnreadableUserFileFallsBackToTheShippedOne)
{
    WBTestHome home;
    QDir().mkpath(QFileInfo(WBMenuBarMode::userInfoPlistPath()).absolutePath());
    QFile file(WBMenuBarMode::userInfoPlistPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a property list");
    // Closing writes out the buffered text; without it the next call could find an empty file.
    file.close();
    EXPECT_NE(WBMenuBarMode::effectiveInfoPlistPath(), WBMenuBarMode::userInfoPlistPath());
}

TEST(WBMenuBarMode, WritesStringsKeepingTheOtherKeys)
{
    WBTestHome home;
    ASSERT_TRUE(WBMenuBarMode::writeIsMenuApp(false));
    QVariantMap info = WBPropertyList::readFile(WBMenuBarMode::userInfoPlistPath()).toMap();
    // The type is checked beside the text because an integer 0 would also give "0" from
    // toString().
    EXPECT_EQ(info.value("LSUIElement").typeId(), QMetaType::QString);
    EXPECT_EQ(info.value("LSUIElement").toString(), QStringLiteral("0"));
    // The test stores no such key itself, so it must have been carried over by the write.
    EXPECT_EQ(info.value("CFBundleIdentifier").toString(), QStringLiteral("org.warblet.Warblet"));
    EXPECT_FALSE(WBMenuBarMode::readIsMenuApp());

    ASSERT_TRUE(WBMenuBarMode::writeIsMenuApp(true));
    info = WBPropertyList::readFile(WBMenuBarMode::userInfoPlistPath()).toMap();
    EXPECT_EQ(info.value("LSUIElement").toString(), QStringLiteral("1"));
    EXPECT_TRUE(WBMenuBarMode::readIsMenuApp());
}

TEST(WBMenuBarMode, MenuBarModeNeedsATray)
{
    EXPECT_TRUE(WBMenuBarMode::runsAsMenuApp(true, true));
    EXPECT_FALSE(WBMenuBarMode::runsAsMenuApp(true, false));
    EXPECT_FALSE(WBMenuBarMode::runsAsMenuApp(false, true));
}
