/*
 * Checks moving files, folders and links to the freedesktop Trash, both in the home folder and on
 * another file system. The fixture's tests call WBTrash::moveToTrash directly, then look at the
 * moved item, its .trashinfo file and the output of trash-list, so that the result is also judged
 * by a second reader. The tests for another disk run WBTrashTool from a shell script in a mount
 * namespace and compare all that the script prints. Small helpers make, read and inspect files for
 * the first group.
 */
#include "WBTrash.h"
#include "WBTestHome.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Makes missing parent folders and succeeds only if every byte was accepted. Tests that give no
// data expect to find "take" again after the move.
bool writeFile(const QString& path, const QByteArray& data = "take")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// A file that cannot be opened reads as empty, so comparing with expected text also fails when the
// file is missing.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Gives the permission bits with setuid, setgid and sticky, or -1 when stat fails, which equals no
// real mode.
int modeOf(const QString& path)
{
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// What trash-list, an independent implementation of the freedesktop Trash, finds in the Trash:
// one "<date> <time> <original path>" line per item.
QStringList trashList()
{
    QByteArray output;
    // A failure becomes a line of text instead of an empty list, which would look like an empty
    // Trash.
    if (WBRunProgram(QStringLiteral("trash-list"), {}, 20000, &output) != 0)
        return {QStringLiteral("trash-list failed: ") + QString::fromUtf8(output)};
    return QString::fromUtf8(output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool listed(const QString& original)
{
    // Takes all from the third word on, so spaces in the path survive: "<date> <time> /a/Recording
    // 2.mov" gives "/a/Recording 2.mov".
    for (const QString& line : trashList())
        if (line.section(QLatin1Char(' '), 2) == original)
            return true;
    return false;
}

class WBTrashTest : public testing::Test
{
protected:
    QString trash(const QString& relative) const
    {
        return home.file(QStringLiteral(".local/share/Trash/") + relative);
    }

    WBTestHome home; // without ~/.local/share: the Trash makes what it needs
};

TEST_F(WBTrashTest, MovesAFileToTheHomeTrashWithItsInformationWrittenFirst)
{
    const QString original = home.file(QStringLiteral("Music/Warblet/Recording.mov"));
    ASSERT_TRUE(writeFile(original));
    QString trashed;
    QString error;
    ASSERT_TRUE(WBTrash::moveToTrash(original, &trashed, &error)) << error.toStdString();

    EXPECT_EQ(trashed, trash(QStringLiteral("files/Recording.mov")));
    EXPECT_FALSE(QFileInfo::exists(original));
    EXPECT_EQ(contents(trashed), QByteArray("take"));
    const QList<QByteArray> info =
        contents(trash(QStringLiteral("info/Recording.mov.trashinfo"))).split('\n');
    // Three lines, each ended by a newline, split into four pieces, the last one empty.
    ASSERT_EQ(info.size(), 4);
    EXPECT_EQ(info[0], QByteArray("[Trash Info]"));
    // Compared without percent encoding, which works while the path of the test home has only
    // characters the encoding leaves alone.
    EXPECT_EQ(info[1], "Path=" + QFile::encodeName(original));
    ASSERT_TRUE(info[2].startsWith("DeletionDate="));
    // "DeletionDate=" has 13 characters; the rest is local time without a zone.
    const QDateTime deleted = QDateTime::fromString(QString::fromLatin1(info[2].mid(13)),
                                                    QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    EXPECT_LE(qAbs(deleted.secsTo(QDateTime::currentDateTime())), 60);
    // The empty name stands for the Trash folder itself. All three must be closed to other users.
    for (const QString& folder : {QString(), QStringLiteral("files"), QStringLiteral("info")})
        EXPECT_EQ(modeOf(trash(folder)), 0700) << folder.toStdString();
    EXPECT_TRUE(listed(original));
}

TEST_F(WBTrashTest, ItemsOfTheSameNameGetNamesOfTheirOwn)
{
    // An item left in files/ without its information keeps its name as well.
    ASSERT_TRUE(writeFile(trash(QStringLiteral("files/Recording 3.mov"))));
    QStringList trashedNames;
    for (const QString& folder : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}) {
        const QString original = home.file(folder + QStringLiteral("/Recording.mov"));
        // Each file holds the name of its folder, so the check after the move shows that no item
        // has replaced another.
        ASSERT_TRUE(writeFile(original, folder.toLatin1()));
        QString trashed;
        ASSERT_TRUE(WBTrash::moveToTrash(original, &trashed));
        trashedNames << QFileInfo(trashed).fileName();
        EXPECT_EQ(contents(trashed), folder.toLatin1());
        EXPECT_TRUE(listed(original));
    }
    // The first item keeps its name and the second gets number 2. Number 3 is taken by the file
    // left in files/, though it has no information file, so the third item goes on to 4.
    EXPECT_EQ(trashedNames.join(QLatin1Char('|')).toStdString(),
              "Recording.mov|Recording 2.mov|Recording 4.mov");
}

TEST_F(WBTrashTest, MovesAFolderWithItsFilesUnderAnEncodedPath)
{
    const QString folder = home.file(QStringLiteral("Music/Warblet/Café 100% #1"));
    ASSERT_TRUE(writeFile(folder + QStringLiteral("/Recording.mov")));
    ASSERT_TRUE(writeFile(folder + QStringLiteral("/inner/Recording 2.mov")));
    QString trashed;
    // Passed with a slash at its end, which must neither stop the move nor show up in the stored
    // path or the trashed name.
    ASSERT_TRUE(WBTrash::moveToTrash(folder + QLatin1Char('/'), &trashed));
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(QFileInfo::exists(trashed + QStringLiteral("/inner/Recording 2.mov")));
    const QByteArray info = contents(trash(QStringLiteral("info/Café 100% #1.trashinfo")));
    // Each UTF-8 byte outside the plain set is written as % and two hex digits: é becomes %C3%A9,
    // a space %20, % itself %25 and # %23, while slashes stay. The name of the information file is
    // not encoded.
    EXPECT_TRUE(info.contains("/Music/Warblet/Caf%C3%A9%20100%25%20%231\n")) << info.constData();
    EXPECT_TRUE(listed(folder));
}

TEST_F(WBTrashTest, AMissingItemOrAnUnusableTrashIsAnErrorAndNothingMoves)
{
    QString error;
    // The place of the trashed item is optional, so a caller may pass nullptr for it.
    EXPECT_FALSE(WBTrash::moveToTrash(home.file(QStringLiteral("gone.mov")), nullptr, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("gone.mov"))) << error.toStdString();
    EXPECT_FALSE(WBTrash::moveToTrash(QString(), nullptr, &error));

    // A plain file where the Trash folder belongs makes it impossible to create files/ and info/
    // below it.
    ASSERT_TRUE(writeFile(home.file(QStringLiteral(".local/share/Trash")), "not a folder"));
    const QString original = home.file(QStringLiteral("Recording.mov"));
    ASSERT_TRUE(writeFile(original));
    // Emptied so that a message from the calls above cannot satisfy the check below.
    error.clear();
    EXPECT_FALSE(WBTrash::moveToTrash(original, nullptr, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("Trash"))) << error.toStdString();
    EXPECT_TRUE(QFileInfo::exists(original));
}

TEST_F(WBTrashTest, ASymbolicLinkGoesToTheTrashNotItsTarget)
{
    const QString target = home.file(QStringLiteral("target.mov"));
    const QString link = home.file(QStringLiteral("link.mov"));
    ASSERT_TRUE(writeFile(target));
    ASSERT_TRUE(QFile::link(target, link));
    QString trashed;
    ASSERT_TRUE(WBTrash::moveToTrash(link, &trashed));
    // isSymLink looks at the entry itself, so this fails if the target's content was moved or
    // copied in place of the link.
    EXPECT_TRUE(QFileInfo(trashed).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(target));
}

// Another file system: a tmpfs mounted in a mount namespace of its own, where the trash tool
// runs, so that the home Trash lies on another disk.
struct Disk
{
    // Becomes the end of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    // Put into the script after "&&", so it cannot be left blank; "true" is the command for a disk
    // that needs no preparation.
    const char* prepare; // shell commands run in the disk's top folder first
    // The script's output line by line, in the order it prints; $uid stands for the number of the
    // user running the test.
    QStringList expected;
};

class WBTrashOnAnotherDisk : public testing::TestWithParam<Disk>
{
};

TEST_P(WBTrashOnAnotherDisk, UsesTheDisksOwnTrashOrRefuses)
{
    const Disk& disk = GetParam();
    QTemporaryDir top;
    // The script mounts the disk, makes sub/note.mov, trashes it and prints the tool's status,
    // whether the file is still there, the stored paths, the folders' modes and what trash-list
    // finds. Status 77 is kept for a refused mount. Only %1 is replaced by arg(), so no other
    // percent sign followed by a digit may be added to the text.
    const QString script = QString::fromUtf8(R"sh(
top=$1; tool=$2
mount -t tmpfs -o mode=0755 wbtrash "$top" || exit 77
cd "$top" && mkdir sub && echo take > sub/note.mov && %1
"$tool" "$top/sub/note.mov" > /dev/null
echo "status $?"
[ -e sub/note.mov ] && echo kept || echo moved
for info in .Trash-*/info/*.trashinfo .Trash/*/info/*.trashinfo; do
  [ -f "$info" ] && echo "$info $(grep '^Path=' "$info")"
done
for folder in .Trash-* .Trash/*; do
  [ -d "$folder" ] && echo "$folder $(stat -c %a "$folder")"
done
trash-list 2>/dev/null | grep -F "$top/" | sed "s|.* $top/|listed |"
)sh")
                               .arg(QString::fromLatin1(disk.prepare));
    QByteArray output;
    // After -c and the script, "sh" becomes $0, the folder $1 and the tool $2. Private propagation
    // keeps the mount from showing outside the namespace, and it goes away when the last process
    // there ends.
    const int status = WBRunProgram(QStringLiteral("unshare"),
                                    {QStringLiteral("--mount"), QStringLiteral("--propagation"),
                                     QStringLiteral("private"), QStringLiteral("sh"),
                                     QStringLiteral("-c"), script, QStringLiteral("sh"), top.path(),
                                     QStringLiteral(WB_TEST_BINARY_DIR "/bin/WBTrashTool")},
                                    20000, &output);
    // Some systems do not let the user make a namespace or mount a disk, which says nothing about
    // the Trash, so the case is skipped. Other failures go on to the comparison, which then shows
    // the output.
    if (status == 77 || (status != 0 && output.contains("unshare")))
        GTEST_SKIP() << "no mount namespace here: " << output.constData();
    const QString uid = QString::number(::getuid());
    QStringList expected;
    // For user 1000, ".Trash-$uid 700" becomes ".Trash-1000 700". The replacement works on a copy,
    // as the parameters are const.
    for (const QString& line : disk.expected)
        expected << QString(line).replace(QStringLiteral("$uid"), uid);
    EXPECT_EQ(output.trimmed().toStdString(), expected.join(QLatin1Char('\n')).toStdString());
}

// A shared .Trash is used only with its sticky bit: mode 1777 leads to .Trash/$uid, while 0777
// falls back to .Trash-$uid. In the last case a plain file already has that name, so the tool ends
// with 1 and the note stays where it was. Stored paths are relative to the top of the disk, hence
// Path=sub/note.mov.
INSTANTIATE_TEST_SUITE_P(
    Disks, WBTrashOnAnotherDisk,
    testing::Values(
        Disk{"OwnTrashMade",
             "true",
             {QStringLiteral("status 0"), QStringLiteral("moved"),
              QStringLiteral(".Trash-$uid/info/note.mov.trashinfo Path=sub/note.mov"),
              QStringLiteral(".Trash-$uid 700"), QStringLiteral("listed sub/note.mov")}},
        Disk{"SharedTrash",
             "mkdir -m 1777 .Trash",
             {QStringLiteral("status 0"), QStringLiteral("moved"),
              QStringLiteral(".Trash/$uid/info/note.mov.trashinfo Path=sub/note.mov"),
              QStringLiteral(".Trash/$uid 700"), QStringLiteral("listed sub/note.mov")}},
        Disk{"SharedTrashNotSticky",
             "mkdir -m 0777 .Trash",
             {QStringLiteral("status 0"), QStringLiteral("moved"),
              QStringLiteral(".Trash-$uid/info/note.mov.trashinfo Path=sub/note.mov"),
              QStringLiteral(".Trash-$uid 700"), QStringLiteral("listed sub/note.mov")}},
        Disk{"NoTrashPossible",
             "touch .Trash-$(id -u)",
             {QStringLiteral("status 1"), QStringLiteral("kept")}}),
    [](const testing::TestParamInfo<Disk>& info) { return std::string(info.param.name); });

} // namespace
