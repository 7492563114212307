// README.md, CONTRIBUTING.md and ARCHITECTURE.md against the tree: what they say of the
// Makefile, their links, the files and names the architecture note gives, and the rule for
// headers.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// Paths are relative to the source tree. A file that cannot be opened gives an empty string, so
// callers test for that to find a missing one.
QString sourceFile(const QString& relative)
{
    QFile file(QStringLiteral(WB_TEST_SOURCE_DIR "/") + relative);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Gathers the first group of each match, so the expression must have one. Being a set, the result
// holds a repeated name once.
QSet<QString> captures(const QString& text, const QRegularExpression& expression)
{
    QSet<QString> found;
    for (auto matches = expression.globalMatch(text); matches.hasNext();)
        found.insert(matches.next().captured(1));
    return found;
}

QSet<QString> makefileTargets()
{
    // A rule such as "run: build" gives "run". The lookahead leaves out assignments written
    // "name:=", and the lower-case first letter leaves out .PHONY and pattern rules. The multiline
    // option lets ^ match at each line.
    return captures(sourceFile(QStringLiteral("Makefile")),
                    QRegularExpression(QStringLiteral("^([a-z][a-z0-9-]*):(?!=)"),
                                       QRegularExpression::MultilineOption));
}

// The targets a text names: "make X" in backquotes or on a line of a code block.
QSet<QString> namedTargets(const QString& text)
{
    // "`make run`" and an indented "    make run" both give "run". Plain prose such as "make sure"
    // is not taken, as it has neither the backquote nor the indent.
    return captures(text, QRegularExpression(QStringLiteral("`make ([a-z][a-z0-9-]*)")))
        .unite(captures(text, QRegularExpression(QStringLiteral("^    make ([a-z][a-z0-9-]*)"),
                                                 QRegularExpression::MultilineOption)));
}

// A heading's anchor as the usual Markdown renderers make it.
QString anchorOf(const QString& heading)
{
    // Each space becomes a hyphen and other signs are dropped, so "Build & run" gives "build--run"
    // with two hyphens.
    QString anchor;
    for (const QChar character : heading.toLower())
        if (character.isLetterOrNumber() || character == QLatin1Char('-') ||
            character == QLatin1Char('_'))
            anchor += character;
        else if (character == QLatin1Char(' '))
            anchor += QLatin1Char('-');
    return anchor;
}

const QStringList kDocuments = {QStringLiteral("README.md"), QStringLiteral("CONTRIBUTING.md"),
                                QStringLiteral("ARCHITECTURE.md")};

// Splits at anything that is not part of an identifier, so "WBFoo::bar()" gives "WBFoo" and "bar".
const QRegularExpression kWord(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*"));

// The words of the program's sources and build files: every name the code, its comments and
// its strings use, in all and by file (a file's base name holds its .h and .cpp together).
struct CodeWords
{
    QSet<QString> all;
    QHash<QString, QSet<QString>> byFile;
};

// Tests are not among these folders, so a name that is left in a test alone does not count as
// used.
CodeWords codeWords()
{
    CodeWords words;
    for (const QString& folder :
         {QStringLiteral("Platform"), QStringLiteral("WBKit"), QStringLiteral("Sources"),
          QStringLiteral("launcher"), QStringLiteral("waketool"), QStringLiteral("cmake")}) {
        QDirIterator files(QStringLiteral(WB_TEST_SOURCE_DIR "/") + folder,
                           {QStringLiteral("*.h"), QStringLiteral("*.cpp"), QStringLiteral("*.txt"),
                            QStringLiteral("*.cmake"), QStringLiteral("*.in")},
                           QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(file.readAll());
            // The base name ends at the first dot, so WBFoo.h and WBFoo.cpp add to the same set.
            // The reference stays good because nothing is inserted into the hash while it is in
            // use.
            QSet<QString>& own = words.byFile[QFileInfo(path).baseName()];
            for (auto matches = kWord.globalMatch(text); matches.hasNext();)
                own.insert(matches.next().captured(0));
            words.all.unite(own);
        }
    }
    return words;
}

TEST(DocsTest, EveryMakeTargetTheDocumentsNameIsOneOfTheMakefile)
{
    const QSet<QString> targets = makefileTargets();
    // Guards the loop below: if the Makefile could not be read or the expression found nothing,
    // this says so directly.
    ASSERT_TRUE(targets.contains(QStringLiteral("run")));
    for (const QString& document : kDocuments) {
        const QString text = sourceFile(document);
        ASSERT_FALSE(text.isEmpty()) << document.toStdString();
        for (const QString& named : namedTargets(text))
            EXPECT_TRUE(targets.contains(named))
                << document.toStdString() << " names make " << named.toStdString();
    }
}

TEST(DocsTest, EveryTargetOfTheMakefileIsDocumented)
{
    // One mention in one of the documents is enough, so their targets are put together first.
    QSet<QString> named;
    for (const QString& document : kDocuments)
        named.unite(namedTargets(sourceFile(document)));
    for (const QString& target : makefileTargets())
        if (target != QLatin1String("all")) {
            EXPECT_TRUE(named.contains(target)) << "make " << target.toStdString();
        }
}

TEST(DocsTest, EveryLinkOfTheDocumentsLeadsToAFileOrAHeadingThatExists)
{
    // The first group is the file and the second the anchor, and either may be empty:
    // "](ARCHITECTURE.md#layers)" gives both, "](#layers)" just the anchor.
    const QRegularExpression link(QStringLiteral("\\]\\(([^)#\\s]*)(?:#([^)\\s]*))?\\)"));
    const QRegularExpression heading(QStringLiteral("^#+ (.+)$"),
                                     QRegularExpression::MultilineOption);
    for (const QString& document : kDocuments) {
        const QString text = sourceFile(document);
        for (auto matches = link.globalMatch(text); matches.hasNext();) {
            const QRegularExpressionMatch match = matches.next();
            // A link without a file part points into the document it stands in.
            const QString target = match.captured(1).isEmpty() ? document : match.captured(1);
            // Web addresses are left alone, so the test needs no network.
            if (target.contains(QLatin1String("://")))
                continue;
            const QString targetText = sourceFile(target);
            // The target is looked up from the top of the tree, where the documents themselves
            // lie. It has to be a file with text in it; a link to a folder fails here.
            ASSERT_FALSE(targetText.isEmpty())
                << document.toStdString() << " links to " << target.toStdString();
            if (match.captured(2).isEmpty())
                continue;
            QSet<QString> anchors;
            // The headings of the target are turned into anchors the way a renderer does it, then
            // compared with the link's.
            for (const QString& title : captures(targetText, heading))
                anchors.insert(anchorOf(title));
            EXPECT_TRUE(anchors.contains(match.captured(2)))
                << document.toStdString() << " links to " << target.toStdString() << "#"
                << match.captured(2).toStdString();
        }
    }
    // The loop above checks the links there are; these checks ask for certain links to be there.
    EXPECT_TRUE(
        sourceFile(QStringLiteral("README.md")).contains(QLatin1String("](CONTRIBUTING.md)")))
        << "the README links the guide for contributors";
    for (const QString& document : {QStringLiteral("README.md"), QStringLiteral("CONTRIBUTING.md")})
        EXPECT_TRUE(sourceFile(document).contains(QLatin1String("](ARCHITECTURE.md)")))
            << document.toStdString() << " links the architecture note";
}

// What the note gives in backquotes is there to be opened: a relative path names a file or
// folder of the tree, and a name (a class, a function, "Class::member", a setting's key) is one
// the sources use, a member one of its class's own files.
TEST(DocsTest, EveryFileAndNameTheArchitectureNoteGivesIsInTheTree)
{
    const QString text = sourceFile(QStringLiteral("ARCHITECTURE.md"));
    ASSERT_FALSE(text.isEmpty());
    const CodeWords words = codeWords();
    // The line break in the excluded set keeps a stray backquote from pairing with one on a later
    // line.
    const QRegularExpression quoted(QStringLiteral("`([^`\n]+)`"));
    // A path needs at least one slash and may end in one, so "Sources/" is a path, while a word
    // without a slash is tried as a name. An absolute path does not match.
    const QRegularExpression path(
        QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_.-]*(/[A-Za-z0-9_.-]*)+$"));
    // "WBFoo::bar()" gives the owner "WBFoo" and the member "bar"; "bar" alone gives an owner and
    // no member.
    const QRegularExpression name(
        QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*)(?:::([A-Za-z_][A-Za-z0-9_]*))?(?:\\(\\))?$"));
    int paths = 0;
    int names = 0;
    for (const QString& given : captures(text, quoted)) {
        if (path.match(given).hasMatch()) {
            EXPECT_TRUE(QFileInfo::exists(QStringLiteral(WB_TEST_SOURCE_DIR "/") + given))
                << "no " << given.toStdString();
            ++paths;
            continue;
        }
        const QRegularExpressionMatch match = name.match(given);
        // Anything else in backquotes, such as a command with a space in it, is not checked.
        if (!match.hasMatch())
            continue;
        ++names;
        const QString owner = match.captured(1);
        const QString member = match.captured(2);
        EXPECT_TRUE(words.all.contains(owner)) << "the sources do not use " << given.toStdString();
        if (member.isEmpty())
            continue;
        // A member is looked for in the files named after its owner, so a word of the same name
        // elsewhere does not pass for it. An owner without files of its own name, such as a class
        // declared in another's header, falls back to the words of all the sources.
        const auto own = words.byFile.constFind(owner);
        EXPECT_TRUE((own != words.byFile.cend() ? *own : words.all).contains(member))
            << "the sources do not use " << given.toStdString();
    }
    // If an expression stopped matching, the loop would pass without checking anything; the two
    // counts catch that.
    EXPECT_GT(paths, 0);
    EXPECT_GT(names, 0);
}

// Before its first declaration a header says what it is for; includes, preprocessor lines and
// declarations of names come first.
TEST(DocsTest, EveryHeaderOpensWithAPurposeLine)
{
    // "class WBFoo;" is skipped, while "class WBFoo {" is not and so counts as the first line. The
    // whole line has to fit, so a declaration followed by a comment is not skipped either.
    const QRegularExpression skipped(
        QStringLiteral("^(\\s*|#.*|(class|struct|union|enum|enum class) [A-Za-z_0-9:]+;)$"));
    int headers = 0;
    for (const QString& folder :
         {QStringLiteral("Platform"), QStringLiteral("WBKit"), QStringLiteral("Sources"),
          QStringLiteral("launcher"), QStringLiteral("waketool"), QStringLiteral("tests"),
          QStringLiteral("bench"), QStringLiteral("scripts")}) {
        QDirIterator files(QStringLiteral(WB_TEST_SOURCE_DIR "/") + folder, {QStringLiteral("*.h")},
                           QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
            // Stays empty when all the lines are skipped, and then the check fails: a header of
            // nothing but includes needs its purpose line too.
            QString first;
            for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')))
                if (!skipped.match(line).hasMatch()) {
                    first = line;
                    break;
                }
            // A block comment does not count; the line has to start with two slashes in its first
            // column.
            EXPECT_TRUE(first.startsWith(QLatin1String("//")))
                << path.toStdString() << " opens with: " << first.toStdString();
            ++headers;
        }
    }
    // Shows that the folders were found and headers were read.
    EXPECT_GT(headers, 0);
}

} // namespace
