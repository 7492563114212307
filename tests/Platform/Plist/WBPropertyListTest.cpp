/*
 * Checks that property lists go from values to XML and back without loss, and that what cannot be
 * read or written is refused with a useful error. Small builders make documents and values of a
 * chosen depth, which two parameterized tests and the writing test hold against the depth bound.
 * The file tests add what depends on the disk: the size bound, a FIFO, and that a failed read or
 * write leaves the existing file as it was. A failure shows as an invalid QVariant, empty XML or
 * false, with the reason in the error string.
 */
#include "WBPropertyList.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSize>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kBound = WBPropertyList::kMaximumDepth;

QByteArray inPlist(const QByteArray& value)
{
    return "<?xml version=\"1.0\"?><plist version=\"1.0\">" + value + "</plist>";
}

// Values nested this deep: the outermost opens first, the innermost holds the leaf.
QByteArray nested(int depth, const QByteArray& open, const QByteArray& close,
                  const QByteArray& leaf = {})
{
    // The leaf is a level of its own, hence depth - 1 containers: a depth of 3 gives two arrays
    // around the leaf, and a depth of 1 the leaf alone.
    return open.repeated(depth - 1) + leaf + close.repeated(depth - 1);
}

QByteArray arrays(int depth)
{
    return nested(depth, "<array>", "</array>", "<true/>");
}

QByteArray dictionaries(int depth)
{
    return nested(depth, "<dict><key>k</key>", "</dict>", "<true/>");
}

QByteArray alternating(int depth)
{
    QByteArray open, close;
    // Odd levels are dictionaries and even ones arrays. The closing tags are put in front, so they
    // come out in reverse order: a depth of 3 gives a dictionary holding an array holding true.
    for (int level = 1; level < depth; ++level) {
        open += level % 2 ? "<dict><key>k</key>" : "<array>";
        close.prepend(level % 2 ? "</dict>" : "</array>");
    }
    return open + "<true/>" + close;
}

// How deep the value nests, counted without recursion: the root is at depth 1.
int depthOf(const QVariant& root)
{
    // Follows only the first entry at each level, which is enough for the shapes built here. An
    // empty container ends the walk but still counts as a level.
    int depth = 0;
    QVariant value = root;
    while (true) {
        ++depth;
        if (value.typeId() == QMetaType::QVariantList && !value.toList().isEmpty())
            value = value.toList().first();
        else if (value.typeId() == QMetaType::QVariantMap && !value.toMap().isEmpty())
            value = value.toMap().first();
        else
            return depth;
    }
}

QVariant nestedLists(int depth)
{
    // Built from the inside out: a depth of 3 puts two lists around the value true.
    QVariant value = true;
    for (int level = 1; level < depth; ++level)
        value = QVariantList{value};
    return value;
}

QVariantMap everyType()
{
    // The values are picked to show loss. The integer is -(2^53 + 1), which a double cannot hold,
    // and 0.1 + 0.2 needs 17 digits to come back the same. The padded string must not be trimmed,
    // and the empty one must not vanish. The data gets its length of 11 spelled out because it
    // starts with a zero byte; that length includes the literal's closing zero.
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
    // The keys are compared first, so that an entry lost or added stops the test before the values
    // are looked at one by one.
    ASSERT_EQ(map.keys(), original.keys());
    for (const QString& key : original.keys()) {
        EXPECT_EQ(map.value(key), original.value(key)) << key.toStdString();
        // QVariant's comparison converts between number types, so an integer read back as a real
        // could still compare equal. The type is checked on its own.
        EXPECT_EQ(map.value(key).typeId(), original.value(key).typeId()) << key.toStdString();
    }
}

TEST(WBPropertyList, ReadsTheUsualForm)
{
    // The document has a DOCTYPE, indentation between the elements, spaces around an integer and
    // base64 text broken over lines, all of which the reader has to accept.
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
    // A failed read gives an invalid QVariant, whose list is empty, so this line catches that too
    // and prints the reason.
    ASSERT_EQ(list.size(), 3) << error.toStdString();
    const QVariantMap dict = list.at(0).toMap();
    EXPECT_EQ(dict.value("name"), QStringLiteral("Echo"));
    EXPECT_EQ(dict.value("value").toDouble(), 2.5);
    EXPECT_EQ(dict.value("count").toLongLong(), 12);
    EXPECT_EQ(list.at(1), QVariant(true));
    // AAEC gives the bytes 0, 1 and 2, and /w== gives 255; the line break and the tab between them
    // are skipped.
    EXPECT_EQ(list.at(2).toByteArray(), QByteArray("\x00\x01\x02\xff", 4));
}

// mentions is a part of the expected error, so the wording around it may change without touching
// the table.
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

// Each document is meant to have a single fault, so that the error can be tied to it. The faults
// run from broken XML over a wrong structure to text that does not fit its element.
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

struct DepthCase
{
    const char* name;
    // A function and not the bytes themselves, so that a large document is built only when its own
    // test runs.
    std::function<QByteArray()> xml;
    int depth;            // of the value read; 0: refused
    const char* mentions; // in the error when refused
};

class WBPropertyListDepth : public testing::TestWithParam<DepthCase>
{
};

TEST_P(WBPropertyListDepth, IsReadUpToTheBoundAndRefusedBeyond)
{
    QString error;
    const QVariant value = WBPropertyList::fromXml(GetParam().xml(), &error);
    // mentions is null for the cases that are read, so it may be used only in the other branch.
    if (GetParam().depth > 0) {
        ASSERT_TRUE(value.isValid()) << error.toStdString();
        EXPECT_EQ(depthOf(value), GetParam().depth);
    } else {
        EXPECT_FALSE(value.isValid());
        EXPECT_TRUE(error.contains(QString::fromUtf8(GetParam().mentions))) << error.toStdString();
    }
}

// The bound is written as a number in this text, so a change of WBPropertyList::kMaximumDepth has
// to be made here as well.
const char* const kTooDeep = "nested deeper than 512 levels";

// Each shape is tried exactly at the bound and one level beyond it. In DeepAndCutShort, chopped(8)
// takes off the closing plist tag, and 50000 open arrays follow: such a document is to be reported
// as broken XML and not as too deep. WideIsNotDeep has 100000 values side by side in one array,
// which is a depth of 2.
INSTANTIATE_TEST_SUITE_P(
    Shapes, WBPropertyListDepth,
    testing::Values(
        DepthCase{"ArraysAtTheBound", [] { return inPlist(arrays(kBound)); }, kBound, nullptr},
        DepthCase{"ArraysOneBeyond", [] { return inPlist(arrays(kBound + 1)); }, 0, kTooDeep},
        DepthCase{"DictionariesAtTheBound", [] { return inPlist(dictionaries(kBound)); }, kBound,
                  nullptr},
        DepthCase{"DictionariesOneBeyond", [] { return inPlist(dictionaries(kBound + 1)); }, 0,
                  kTooDeep},
        DepthCase{"MixedAtTheBound", [] { return inPlist(alternating(kBound)); }, kBound, nullptr},
        DepthCase{"MixedOneBeyond", [] { return inPlist(alternating(kBound + 1)); }, 0, kTooDeep},
        // The damaged settings file met in the field: 750 KB of arrays.
        DepthCase{"FiftyThousandArrays", [] { return inPlist(arrays(50000)); }, 0, kTooDeep},
        DepthCase{"FiftyThousandDictionaries", [] { return inPlist(dictionaries(50000)); }, 0,
                  kTooDeep},
        // Elements below a leaf or a key are not values, but they are as deep.
        DepthCase{"DeepInsideAString",
                  [] { return inPlist("<string>" + nested(50000, "<i>", "</i>") + "</string>"); },
                  0, kTooDeep},
        DepthCase{"DeepInsideAKey",
                  [] {
                      // The depth lies inside the key, so a reader that counted only values would
                      // not notice it.
                      return inPlist("<dict><key>" + nested(50000, "<i>", "</i>") +
                                     "</key><true/></dict>");
                  },
                  0, kTooDeep},
        DepthCase{"DeepAndCutShort",
                  [] { return inPlist("").chopped(8) + QByteArray("<array>").repeated(50000); }, 0,
                  "not well-formed"},
        DepthCase{
            "WideIsNotDeep",
            [] { return inPlist("<array>" + QByteArray("<true/>").repeated(100000) + "</array>"); },
            2, nullptr}),
    [](const testing::TestParamInfo<DepthCase>& info) { return info.param.name; });

TEST(WBPropertyList, ValuesAreWrittenUpToTheBoundAndNotBeyond)
{
    QString error;
    const QByteArray xml = WBPropertyList::toXml(nestedLists(kBound), &error);
    ASSERT_FALSE(xml.isEmpty()) << error.toStdString();
    // What is written at the bound must also be readable, so writer and reader have to count the
    // levels alike.
    EXPECT_EQ(depthOf(WBPropertyList::fromXml(xml, &error)), kBound) << error.toStdString();

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("keep.plist"));
    ASSERT_TRUE(WBPropertyList::writeFile(path, QVariantMap{{QStringLiteral("a"), true}}));
    // The dictionary is one more level around lists that already reach the bound, which makes the
    // value one level too deep.
    const QVariant tooDeep = QVariantMap{{QStringLiteral("a"), nestedLists(kBound)}};
    EXPECT_TRUE(WBPropertyList::toXml(tooDeep, &error).isEmpty());
    EXPECT_TRUE(error.contains(QLatin1String(kTooDeep))) << error.toStdString();
    EXPECT_FALSE(WBPropertyList::writeFile(path, tooDeep));
    // The refused write must not have emptied or replaced the file, so the first content is read
    // back.
    EXPECT_EQ(WBPropertyList::readFile(path).toMap(), (QVariantMap{{QStringLiteral("a"), true}}));
}

TEST(WBPropertyList, AFileLargerThanTheBoundIsNotRead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.plist"));
    const QByteArray padding(WBPropertyList::kMaximumFileBytes, ' ');
    for (const qint64 extra : {0, 1}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Spaces after the root element are valid XML, so only the size decides. The document
        // itself takes 57 bytes: with extra at 0 the file is 7 bytes below the bound, and with
        // extra at 1 it is 57 bytes above.
        file.write(inPlist("<true/>") + padding.left(padding.size() - 64 + extra * 64));
        file.close();
        QString error;
        const QVariant value = WBPropertyList::readFile(path, &error);
        EXPECT_EQ(value.isValid(), extra == 0) << error.toStdString();
        if (extra) {
            EXPECT_TRUE(error.contains(QStringLiteral("larger than"))) << error.toStdString();
        }
    }
}

TEST(WBPropertyList, AFIFOInTheFilesPlaceIsRefusedWithoutWaiting)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fifo.plist"));
    // Opening a FIFO for reading normally blocks until someone opens it for writing, so the reader
    // has to find out what kind of file it is without waiting.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    // Nobody writes to it: a reader that waits is ended by the alarm.
    std::fflush(nullptr);
    // The read runs in a child process so that a hang cannot stop the whole test run. The stdio
    // buffers are flushed first, so that the child does not inherit output still waiting to be
    // written.
    const pid_t child = fork();
    if (child == 0) {
        ::alarm(5);
        QString error;
        const bool refused = !WBPropertyList::readFile(path, &error).isValid() &&
                             error.contains(QStringLiteral("not a regular file"));
        // _exit leaves without running destructors or exit handlers, so the child neither deletes
        // the temporary folder the parent still uses nor goes on with the other tests.
        _exit(refused ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child ended by the alarm did not exit by itself, so this is false for a reader that
    // waited. The exit status then tells whether the refusal gave the right reason.
    EXPECT_TRUE(WIFEXITED(status)) << "the reader waited on the FIFO";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(WBPropertyList, ReadingAMalformedFileNamesItAndLeavesItUntouched)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.plist"));
    const QByteArray bytes = "<plist><dict><key>x</key></dict></plist>";
    {
        // The inner block closes the file, so the bytes are on disk before they are read.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QString error;
    EXPECT_FALSE(WBPropertyList::readFile(path, &error).isValid());
    // The path has to be in the message, since the parser's reason alone would not tell which file
    // is damaged.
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
    // QSize is a type QVariant can hold but a property list has no element for. The error has to
    // name that type, so that the value at fault can be found.
    EXPECT_FALSE(WBPropertyList::writeFile(
        path, QVariantMap{{QStringLiteral("b"), QVariant::fromValue(QSize(1, 2))}}, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("QSize"))) << error.toStdString();
    EXPECT_EQ(WBPropertyList::readFile(path).toMap().value(QStringLiteral("a")), QVariant(true));
    // No half-written file may be left beside the one that was kept.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("keep.plist")});
}
