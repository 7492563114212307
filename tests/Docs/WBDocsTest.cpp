// README.md and CONTRIBUTING.md against the tree: what they say of the Makefile, their links,
// and the rule for headers.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

QString sourceFile(const QString& relative)
{
    QFile file(QStringLiteral(WB_TEST_SOURCE_DIR "/") + relative);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QSet<QString> captures(const QString& text, const QRegularExpression& expression)
{
    QSet<QString> found;
    for (auto matches = expression.globalMatch(text); matches.hasNext();)
        found.insert(matches.next().captured(1));
    return found;
}

QSet<QString> makefileTargets()
{
    return captures(sourceFile(QStringLiteral("Makefile")),
                    QRegularExpression(QStringLiteral("^([a-z][a-z0-9-]*):(?!=)"),
                                       QRegularExpression::MultilineOption));
}

// The targets a text names: "make X" in backquotes or on a line of a code block.
QSet<QString> namedTargets(const QString& text)
{
    return captures(text, QRegularExpression(QStringLiteral("`make ([a-z][a-z0-9-]*)")))
        .unite(captures(text, QRegularExpression(QStringLiteral("^    make ([a-z][a-z0-9-]*)"),
                                                 QRegularExpression::MultilineOption)));
}

// A heading's anchor as the usual Markdown renderers make it.
QString anchorOf(const QString& heading)
{
    QString anchor;
    for (const QChar character : heading.toLower())
        if (character.isLetterOrNumber() || character == QLatin1Char('-') ||
            character == QLatin1Char('_'))
            anchor += character;
        else if (character == QLatin1Char(' '))
            anchor += QLatin1Char('-');
    return anchor;
}

const QStringList kDocuments = {QStringLiteral("README.md"), QStringLiteral("CONTRIBUTING.md")};

TEST(DocsTest, EveryMakeTargetTheDocumentsNameIsOneOfTheMakefile)
{
    const QSet<QString> targets = makefileTargets();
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
    const QRegularExpression link(QStringLiteral("\\]\\(([^)#\\s]*)(?:#([^)\\s]*))?\\)"));
    const QRegularExpression heading(QStringLiteral("^#+ (.+)$"),
                                     QRegularExpression::MultilineOption);
    for (const QString& document : kDocuments) {
        const QString text = sourceFile(document);
        for (auto matches = link.globalMatch(text); matches.hasNext();) {
            const QRegularExpressionMatch match = matches.next();
            const QString target = match.captured(1).isEmpty() ? document : match.captured(1);
            if (target.contains(QLatin1String("://")))
                continue;
            const QString targetText = sourceFile(target);
            ASSERT_FALSE(targetText.isEmpty())
                << document.toStdString() << " links to " << target.toStdString();
            if (match.captured(2).isEmpty())
                continue;
            QSet<QString> anchors;
            for (const QString& title : captures(targetText, heading))
                anchors.insert(anchorOf(title));
            EXPECT_TRUE(anchors.contains(match.captured(2)))
                << document.toStdString() << " links to " << target.toStdString() << "#"
                << match.captured(2).toStdString();
        }
    }
    EXPECT_TRUE(
        sourceFile(QStringLiteral("README.md")).contains(QLatin1String("](CONTRIBUTING.md)")))
        << "the README links the guide for contributors";
}

// Before its first declaration a header says what it is for; includes, preprocessor lines and
// declarations of names come first.
TEST(DocsTest, EveryHeaderOpensWithAPurposeLine)
{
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
            QString first;
            for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')))
                if (!skipped.match(line).hasMatch()) {
                    first = line;
                    break;
                }
            EXPECT_TRUE(first.startsWith(QLatin1String("//")))
                << path.toStdString() << " opens with: " << first.toStdString();
            ++headers;
        }
    }
    EXPECT_GT(headers, 0);
}

} // namespace
