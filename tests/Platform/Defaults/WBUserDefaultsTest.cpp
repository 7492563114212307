/*
 * Exercises a settings store that keeps its values in a property list, here in a temporary folder.
 * A read prefers the value the user set and falls back to the registered one. A change is held in
 * memory at first and reaches the file through a delayed write, synchronize() or the destructor.
 * Several tests therefore open the same path again, or read the property list directly, to see
 * what was stored. Two tables cover how values are read as numbers and flags, and damaged files
 * that must stay as they are.
 */
#include "WBUserDefaults.h"
#include "WBPropertyList.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

class WBUserDefaultsTest : public testing::Test
{
protected:
    QTemporaryDir dir;
    // The folder sub does not exist at first, so the first write has to make it.
    QString path() const { return dir.filePath(QStringLiteral("sub/prefs.plist")); }
};

TEST_F(WBUserDefaultsTest, RegisteredValueIsReadUntilTheUserSetsOne)
{
    WBUserDefaults defaults(path());
    defaults.registerDefaults(
        {{QStringLiteral("gender"), 1}, {QStringLiteral("systemSound"), QStringLiteral("Hero")}});
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("gender")), 1);
    EXPECT_FALSE(defaults.hasUserValue(QStringLiteral("gender")));

    defaults.setObject(QStringLiteral("gender"), 2);
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("gender")), 2);
    defaults.removeObject(QStringLiteral("gender"));
    // Removing the user's value uncovers the registered one again, so the readings go 1, 2, 1.
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("gender")), 1);
    EXPECT_FALSE(defaults.objectForKey(QStringLiteral("unknown")).isValid());
}

TEST_F(WBUserDefaultsTest, RegisteredValuesAreNeverWrittenToTheFile)
{
    {
        WBUserDefaults defaults(path());
        defaults.registerDefaults({{QStringLiteral("hotkeyStartRecord"), true}});
        defaults.setObject(QStringLiteral("logLevel"), 5);
        ASSERT_TRUE(defaults.synchronize());
    }
    const QVariantMap stored = WBPropertyList::readFile(path()).toMap();
    EXPECT_EQ(stored.keys(), QStringList{QStringLiteral("logLevel")});

    WBUserDefaults again(path());
    EXPECT_EQ(again.integerForKey(QStringLiteral("logLevel")), 5);
    // Registered values belong to the object they were given to, so a new object does not know
    // this key until it is registered again.
    EXPECT_FALSE(again.objectForKey(QStringLiteral("hotkeyStartRecord")).isValid());
}

TEST_F(WBUserDefaultsTest, ChangeSignalNamesTheKeyOncePerChange)
{
    WBUserDefaults defaults(path());
    QSignalSpy spy(&defaults, &WBUserDefaults::valueChanged);
    defaults.setObject(QStringLiteral("gender"), 2);
    defaults.setObject(QStringLiteral("gender"), 2);
    defaults.removeObject(QStringLiteral("gender"));
    defaults.removeObject(QStringLiteral("gender"));
    // Four calls make two changes: setting 2 over 2 and removing a key that is already gone send
    // no signal.
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("gender"));
}

struct ReadingCase
{
    QVariant value;
    qlonglong integer;
    bool boolean;
    double real;
};

class WBUserDefaultsReading : public testing::TestWithParam<ReadingCase>
{
};

TEST_P(WBUserDefaultsReading, FollowsThePlatformRules)
{
    EXPECT_EQ(WBUserDefaults::integerReading(GetParam().value), GetParam().integer);
    EXPECT_EQ(WBUserDefaults::boolReading(GetParam().value), GetParam().boolean);
    EXPECT_DOUBLE_EQ(WBUserDefaults::doubleReading(GetParam().value), GetParam().real);
}

// A string is read by the number it starts with, after any spaces: "3abc" gives 3, and "  -12.75x"
// gives -12.75, or -12 as an integer, cut toward zero. "YES" and "true" are true although their
// number is 0. A byte array is not read as text, so one holding "5" gives 0 and false.
INSTANTIATE_TEST_SUITE_P(
    Table, WBUserDefaultsReading,
    testing::Values(ReadingCase{QVariant(), 0, false, 0},
                    ReadingCase{QStringLiteral("3abc"), 3, true, 3},
                    ReadingCase{QStringLiteral("abc"), 0, false, 0},
                    ReadingCase{QStringLiteral("  -12.75x"), -12, true, -12.75},
                    ReadingCase{QStringLiteral("YES"), 0, true, 0},
                    ReadingCase{QStringLiteral("true"), 0, true, 0},
                    ReadingCase{QStringLiteral("0"), 0, false, 0}, ReadingCase{true, 1, true, 1},
                    ReadingCase{qlonglong(7), 7, true, 7}, ReadingCase{2.9, 2, true, 2.9},
                    ReadingCase{QByteArray("5"), 0, false, 0}));

struct DamagedCase
{
    // Becomes part of the test's name through the generator below, so it has to be unique and made
    // of letters, digits and underscores.
    const char* name;
    QByteArray contents;
    const char* reason; // what the problem names
};

// The first base brings the temporary folder and path(), and the second adds GetParam().
// TestWithParam would bring in testing::Test a second time.
class WBUserDefaultsDamaged : public WBUserDefaultsTest,
                              public testing::WithParamInterface<DamagedCase>
{
};

TEST_P(WBUserDefaultsDamaged, IsNeitherReadNorOverwritten)
{
    QDir().mkpath(dir.filePath(QStringLiteral("sub")));
    const QByteArray& damaged = GetParam().contents;
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged);
    }
    WBUserDefaults defaults(path());
    EXPECT_EQ(defaults.problem(), WBUserDefaults::Problem::Unreadable);
    EXPECT_TRUE(defaults.problemReason().contains(QLatin1String(GetParam().reason)))
        << defaults.problemReason().toStdString();
    // A new value still works in memory, but synchronize() has to refuse, so that the damaged file
    // keeps its contents byte for byte.
    defaults.setObject(QStringLiteral("gender"), 2);
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("gender")), 2);
    EXPECT_FALSE(defaults.synchronize());
    EXPECT_EQ(defaults.problem(), WBUserDefaults::Problem::Unreadable);
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), damaged);
}

// The two deep cases are well-formed, so it is their depth alone that has them refused: 50000
// arrays inside each other, and 600 dictionaries under one key.
INSTANTIATE_TEST_SUITE_P(
    Files, WBUserDefaultsDamaged,
    testing::Values(DamagedCase{"CutShort", "<plist><dict><key>a", "not well-formed"},
                    DamagedCase{"NotADictionary", "<plist><array/></plist>", "not a dictionary"},
                    DamagedCase{"FiftyThousandArraysDeep",
                                "<plist>" + QByteArray("<array>").repeated(50000) +
                                    QByteArray("</array>").repeated(50000) + "</plist>",
                                "nested deeper"},
                    DamagedCase{"DeepUnderAKey",
                                "<plist><dict><key>frame</key>" +
                                    QByteArray("<dict><key>k</key>").repeated(600) + "<true/>" +
                                    QByteArray("</dict>").repeated(600) + "</dict></plist>",
                                "nested deeper"}),
    [](const testing::TestParamInfo<DamagedCase>& info) { return info.param.name; });

TEST_F(WBUserDefaultsTest, AFailedWriteIsSaidUntilAWriteSucceeds)
{
    // A plain file where the settings' folder goes: no folder can be made there, even by root.
    {
        QFile blocker(dir.filePath(QStringLiteral("sub")));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    WBUserDefaults defaults(path());
    // A file that does not exist yet is no problem. The blocked folder is noticed only when
    // something has to be written.
    EXPECT_EQ(defaults.problem(), WBUserDefaults::Problem::None);
    QSignalSpy failures(&defaults, &WBUserDefaults::writeFailed);
    defaults.setObject(QStringLiteral("gender"), 2);
    EXPECT_FALSE(defaults.synchronize());
    EXPECT_EQ(defaults.problem(), WBUserDefaults::Problem::Unwritable);
    EXPECT_EQ(failures.count(), 1);
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("gender")), 2);

    // With the blocker gone the folder can be made, and one successful write clears the problem
    // without another signal.
    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("sub"))));
    defaults.setObject(QStringLiteral("gender"), 3);
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_EQ(defaults.problem(), WBUserDefaults::Problem::None);
    EXPECT_EQ(failures.count(), 1);
}

TEST_F(WBUserDefaultsTest, ABurstOfChangesIsWrittenOnceShortlyAfter)
{
    WBUserDefaults defaults(path());
    for (int x = 0; x < 50; ++x)
        defaults.setObject(QStringLiteral("frame"), x);
    // The loop never went back to the event loop, so the delayed write cannot have happened yet.
    // Once it does, the file holds 49, the last of the values 0 to 49.
    EXPECT_FALSE(QFile::exists(path()));
    EXPECT_TRUE(defaults.hasUnwrittenChanges());

    ASSERT_TRUE(QTest::qWaitFor([&] { return !defaults.hasUnwrittenChanges(); }, 5000));
    EXPECT_EQ(WBPropertyList::readFile(path()).toMap().value(QStringLiteral("frame")).toInt(), 49);
}

TEST_F(WBUserDefaultsTest, UnwrittenChangesAreWrittenWhenTheObjectGoes)
{
    {
        WBUserDefaults defaults(path());
        defaults.setObject(QStringLiteral("gender"), 2);
        // Nothing runs the event loop before the block ends, so the value can reach the file only
        // through the destructor.
        ASSERT_TRUE(defaults.hasUnwrittenChanges());
    }
    EXPECT_EQ(WBUserDefaults(path()).integerForKey(QStringLiteral("gender")), 2);
}

TEST_F(WBUserDefaultsTest, ReloadDropsUnwrittenChanges)
{
    WBUserDefaults defaults(path());
    defaults.setObject(QStringLiteral("gender"), 2);
    ASSERT_TRUE(defaults.synchronize());
    defaults.setObject(QStringLiteral("gender"), 1);
    // The file holds 2 from synchronize(), and 1 is still waiting to be written. Reloading has to
    // drop the 1 and read the 2 back.
    defaults.reload();
    EXPECT_FALSE(defaults.hasUnwrittenChanges());
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("gender")), 2);
    // Written after the write delay.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return WBUserDefaults(path()).integerForKey(QStringLiteral("gender")) == 2; }, 5000));
}
