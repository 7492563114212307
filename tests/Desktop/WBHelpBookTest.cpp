/*
 * Asks the help book for the URL of an anchor and follows it to the file on disk. Known anchors
 * must lead to a page that has them; others fall back to the first page, without a fragment.
 */
#include "WBHelpBook.h"

#include <QFile>
#include <QFileInfo>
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
        // The page must carry the id itself, such as id="custom_actions"; without it a browser
        // would show the page from its top.
        EXPECT_TRUE(page.readAll().contains(QStringLiteral("id=\"%1\"").arg(anchor).toUtf8()));
        // The URL the browser gets names the anchor after the page.
        EXPECT_TRUE(url.toString(QUrl::FullyEncoded).endsWith("#" + anchor));
    }
}

TEST(WBHelpBook, NoAnchorOrAnUnknownOneOpensTheFirstPage)
{
    // The quoted name shows that characters with a meaning in HTML do not upset the search.
    for (const QString& anchor :
         {QString(), QStringLiteral("no_such_anchor"), QStringLiteral("\"quoted\"")}) {
        const QUrl url = WBHelpBook::urlForAnchor(anchor);
        EXPECT_EQ(QFileInfo(url.toLocalFile()).fileName(), "index.html");
        EXPECT_TRUE(url.fragment().isEmpty());
        EXPECT_TRUE(QFileInfo::exists(url.toLocalFile()));
    }
    EXPECT_TRUE(QFileInfo(WBHelpBook::folder() + "/index.html").isFile());
}
