#include "WBHelpBook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

TEST(WBHelpBook, EachAnchorThePanesOpenIsOnAPageOfTheBook)
{
    for (const QString& anchor :
         {QStringLiteral("general_preferences"), QStringLiteral("recording_preferences"),
          QStringLiteral("custom_actions")}) {
        const QUrl url = WBHelpBook::urlForAnchor(anchor);
        ASSERT_TRUE(url.isLocalFile()) << anchor.toStdString();
        EXPECT_EQ(url.fragment(), anchor);
        QFile page(url.toLocalFile());
        ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << url.toString().toStdString();
        EXPECT_TRUE(page.readAll().contains(QStringLiteral("id=\"%1\"").arg(anchor).toUtf8()));
        // The URL the browser gets names the anchor after the page.
        EXPECT_TRUE(url.toString(QUrl::FullyEncoded).endsWith("#" + anchor));
    }
}

TEST(WBHelpBook, NoAnchorOrAnUnknownOneOpensTheFirstPage)
{
    for (const QString& anchor :
         {QString(), QStringLiteral("no_such_anchor"), QStringLiteral("\"quoted\"")}) {
        const QUrl url = WBHelpBook::urlForAnchor(anchor);
        EXPECT_EQ(QFileInfo(url.toLocalFile()).fileName(), "index.html");
        EXPECT_TRUE(url.fragment().isEmpty());
        EXPECT_TRUE(QFileInfo::exists(url.toLocalFile()));
    }
    EXPECT_TRUE(QFileInfo(WBHelpBook::folder() + "/index.html").isFile());
}

TEST(WBHelpBook, EveryLinkOfTheBookLeadsToAPageAndAnAnchorThatExist)
{
    const QDir book(WBHelpBook::folder());
    const QStringList pages = book.entryList({QStringLiteral("*.html")}, QDir::Files);
    ASSERT_FALSE(pages.isEmpty());
    const auto text = [&](const QString& page) {
        QFile file(book.filePath(page));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    const QRegularExpression link(QStringLiteral("href=\"([^\"#]*)(?:#([^\"]*))?\""));
    int links = 0;
    for (const QString& page : pages)
        for (auto matches = link.globalMatch(text(page)); matches.hasNext();) {
            const QRegularExpressionMatch match = matches.next();
            const QString target = match.captured(1).isEmpty() ? page : match.captured(1);
            ASSERT_TRUE(pages.contains(target) || target == QStringLiteral("style.css"))
                << page.toStdString() << " links to " << target.toStdString();
            if (!match.captured(2).isEmpty()) {
                EXPECT_TRUE(
                    text(target).contains(QStringLiteral("id=\"%1\"").arg(match.captured(2))))
                    << page.toStdString() << " links to " << target.toStdString() << "#"
                    << match.captured(2).toStdString();
            }
            ++links;
        }
    EXPECT_GT(links, 10);
}
