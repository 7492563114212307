/*
 * Checks the conversion between QVariant trees and property list XML, in memory and through files.
 * A map with a value of each supported kind goes out and back, a hand-written document is read,
 * and a table of broken inputs must each give an invalid QVariant and an error with a telling
 * phrase. The file cases add that a failed read or write leaves the bytes on disk alone.
 */
#include "WBPropertyList.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSize>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

// Values picked to show small losses. -9007199254740993 is -(2^53 + 1), which a double cannot
// hold, so a detour through double would change its last digit. 0.1 + 0.2 needs 17 significant
// digits to come back the same. The data has an explicit length because it begins with a zero
// byte, where a plain C string would end. The empty list and map check that containers without
// children keep their type.
QVariantMap everyType()
{
    return {
        {QStringLiteral("string"), QStringLiteral("Grüße, «quotes» \"&<>' 日本語 😀")},
        {QStringLiteral("empty"), QString()},
        {QStringLiteral("spaces"), QStringLiteral("  padded  ")},
        {QStringLiteral("integer"), qlonglong(-9007199254740993)},
        {QStringLiteral("real"), 0.1 + 0.2},
        {QStringLiteral("yes"), true},
        {QStringLiteral("no"), false},
        {QStringLiteral("date"), QDateTime(QDate(2001, 1, 1), QTime(0, 0, 7), QTimeZone::utc())},
        {QStringLiteral("data"), QByteArray("\x00\x01\xff binary", 11)},
        {QStringLiteral("array"),
         QVariantList{qlonglong(1), QStringLiteral("two"), QVariantList{}}},
        {QStringLiteral("nested"), QVariantMap{{QStringLiteral("k"), QVariantMap{}}}},
    };
}

} // namespace

TEST(WBPropertyList, EveryTypeSurvivesARoundTrip)
{
    const QVariantMap original = everyType();
    QString error;
    const QByteArray xml = WBPropertyList::toXml(original, &error);
    ASSERT_FALSE(xml.isEmpty()) << error.toStdString();
    const QVariant read = WBPropertyList::fromXml(xml, &error);
    ASSERT_TRUE(read.isValid()) << error.toStdString();
    const QVariantMap map = read.toMap();
    // QVariantMap keeps its keys sorted, so the order of elements in the XML plays no part here.
    ASSERT_EQ(map.keys(), original.keys());
    for (const QString& key : original.keys()) {
        EXPECT_EQ(map.value(key), original.value(key)) << key.toStdString();
        // Equality alone is too weak: QVariant compares numbers across types, so an integer read
        // back as a double could still be equal.
        EXPECT_EQ(map.value(key).typeId(), original.value(key).typeId()) << key.toStdString();
    }
}

TEST(WBPropertyList, ReadsTheUsualForm)
{
    // The root is an array, the integer has spaces around its digits, and the base64 text is
    // broken over two indented lines. AAEC gives the bytes 00 01 02 and /w== gives ff, the four
    // bytes expected below.
    const QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<array>
	<dict>
		<key>name</key>
		<string>Echo</string>
		<key>value</key>
		<real>2.5</real>
		<key>count</key>
		<integer> 12 </integer>
	</dict>
	<true/>
	<data>
	AAEC
	/w==
	</data>
</array>
</plist>)";
    QString error;
    const QVariantList list = WBPropertyList::fromXml(xml, &error).toList();
    // A failed read gives an invalid QVariant, whose toList() is empty, so this line also catches
    // a parse error and prints it. It must stop the test, since at() below needs the elements.
    ASSERT_EQ(list.size(), 3) << error.toStdString();
    const QVariantMap dict = list.at(0).toMap();
    EXPECT_EQ(dict.value("name"), QStringLiteral("Echo"));
    EXPECT_EQ(dict.value("value").toDouble(), 2.5);
    EXPECT_EQ(dict.value("count").toLongLong(), 12);
    EXPECT_EQ(list.at(1), QVariant(true));
    EXPECT_EQ(list.at(2).toByteArray(), QByteArray("\x00\x01\x02\xff", 4));
}

// One broken input: the suffix of the test's name, the document, and a phrase its error must
// contain. GoogleTest takes letters, digits and underscores in the name, and no two cases may
// share one.
struct MalformedCase
{
    const char* name;
    const char* xml;
    const char* mentions;
};

class WBPropertyListMalformed : public testing::TestWithParam<MalformedCase>
{
};

TEST_P(WBPropertyListMalformed, IsRejectedWithAClearError)
{
    QString error;
    EXPECT_FALSE(WBPropertyList::fromXml(GetParam().xml, &error).isValid());
    EXPECT_TRUE(error.contains(QString::fromUtf8(GetParam().mentions))) << error.toStdString();
}

// The first two inputs are not well-formed XML. The others are, and break a rule of the property
// list itself: its root, the pairing of keys and values, the text of a value, or the set of known
// elements.
INSTANTIATE_TEST_SUITE_P(
    Cases, WBPropertyListMalformed,
    testing::Values(
        MalformedCase{"NotXml", "garbage \x01\x02", "not well-formed"},
        MalformedCase{"Truncated", "<plist><dict><key>a</key><string>b</string>",
                      "not well-formed"},
        MalformedCase{"NoPlist", "<dict/>", "no <plist>"},
        MalformedCase{"EmptyPlist", "<plist></plist>", "holds no value"},
        MalformedCase{"TwoRoots", "<plist><true/><false/></plist>", "more than one"},
        MalformedCase{"KeyWithoutValue", "<plist><dict><key>a</key></dict></plist>", "no value"},
        MalformedCase{"ValueWithoutKey", "<plist><dict><string>a</string></dict></plist>", "<key>"},
        MalformedCase{"BadInteger", "<plist><integer>12x</integer></plist>", "not an integer"},
        MalformedCase{"BadReal", "<plist><real>one</real></plist>", "not a real"},
        MalformedCase{"BadDate", "<plist><date>yesterday</date></plist>", "not an ISO 8601"},
        MalformedCase{"BadData", "<plist><data>!!!</data></plist>", "base64"},
        MalformedCase{"UnknownElement", "<plist><set/></plist>", "unknown element"}),
    [](const testing::TestParamInfo<MalformedCase>& info) { return info.param.name; });

TEST(WBPropertyList, ReadingAMalformedFileNamesItAndLeavesItUntouched)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.plist"));
    const QByteArray bytes = "<plist><dict><key>x</key></dict></plist>";
    {
        // The inner scope closes the file, which flushes the bytes before readFile opens the same
        // path.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QString error;
    EXPECT_FALSE(WBPropertyList::readFile(path, &error).isValid());
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bytes);
}

TEST(WBPropertyList, AValueWithNoPlistFormIsNotWrittenAndTheFileStays)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("keep.plist"));
    ASSERT_TRUE(WBPropertyList::writeFile(path, QVariantMap{{QStringLiteral("a"), true}}));
    QString error;
    // QSize has no property list element, so the conversion fails. The map written before must
    // still be readable afterwards.
    EXPECT_FALSE(WBPropertyList::writeFile(
        path, QVariantMap{{QStringLiteral("b"), QVariant::fromValue(QSize(1, 2))}}, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("QSize"))) << error.toStdString();
    EXPECT_EQ(WBPropertyList::readFile(path).toMap().value(QStringLiteral("a")), QVariant(true));
    // The listing also shows that the failed write left no temporary file beside the old one.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("keep.plist")});
}
