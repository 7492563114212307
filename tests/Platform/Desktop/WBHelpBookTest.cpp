/*
 * Checks the help book and the way a section of it is handed to the browser. An anchor is first
 * turned into the URL of the page that has it, with the first page for one that is unknown. A URL
 * with an anchor is then replaced by a small page in the cache that sends the browser on to the
 * full address, and if that page cannot be written the URL is used directly. The book's own pages
 * are read too, so that a renamed page or anchor shows up here.
 */
#include "WBHelpBook.h"
#include "WBTestHome.h"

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
        // The page is read as well, since a URL can name an anchor that its page does not have.
        EXPECT_TRUE(page.readAll().contains(QStringLiteral("id=\"%1\"").arg(anchor).toUtf8()));
        // The URL the browser gets names the anchor after the page.
        EXPECT_TRUE(url.toString(QUrl::FullyEncoded).endsWith("#" + anchor));
    }
}

TEST(WBHelpBook, NoAnchorOrAnUnknownOneOpensTheFirstPage)
{
    // The fallback drops the fragment, so the page opens at its top. A name with quotes is treated
    // like any other unknown one.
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
    // A page that cannot be read gives empty text, so the search for an anchor on it fails.
    const auto text = [&](const QString& page) {
        QFile file(book.filePath(page));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    // The first group is the page, up to a '#' or the closing quote, and the second the anchor, if
    // there is one.
    const QRegularExpression link(QStringLiteral("href=\"([^\"#]*)(?:#([^\"]*))?\""));
    int links = 0;
    for (const QString& page : pages)
        for (auto matches = link.globalMatch(text(page)); matches.hasNext();) {
            const QRegularExpressionMatch match = matches.next();
            // A link with nothing before the '#' stays on its page: href="#top" on index.html is
            // looked up as "top" in index.html.
            const QString target = match.captured(1).isEmpty() ? page : match.captured(1);
            // Besides the pages only the style sheet is accepted, so a link out of the book fails
            // here too.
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
    // Keeps the test from passing on nothing, should the pattern stop matching the way the pages
    // write their links.
    EXPECT_GT(links, 10);
}

namespace {

// Where the page the browser is handed sends it: the URL of its refresh, and of its link.
QStringList forwardedTo(const QUrl& handed)
{
    QFile page(handed.toLocalFile());
    if (!page.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(page.readAll());
    // The ampersand is restored last. Done first, "&amp;lt;" would turn into "&lt;" and then
    // wrongly into "<".
    const auto unescaped = [](QString value) {
        return value.replace("&quot;", "\"")
            .replace("&lt;", "<")
            .replace("&gt;", ">")
            .replace("&amp;", "&");
    };
    QStringList targets;
    // A pattern that does not match adds an empty string, so the list has two entries for any page
    // that can be read, and a missing refresh or link shows as a difference.
    for (const QRegularExpression& pattern :
         {QRegularExpression(QStringLiteral("http-equiv=\"refresh\" content=\"0; url=([^\"]*)\"")),
          QRegularExpression(QStringLiteral("<a href=\"([^\"]*)\""))})
        targets << unescaped(pattern.match(text).captured(1));
    return targets;
}

} // namespace

TEST(WBHelpBook, AnAnchorReachesTheBrowserThroughAPageThatSendsItOn)
{
    WBTestHome home;
    // The folder names hold characters that mean something in HTML or in a URL, so both kinds of
    // escaping have to be right for the address to survive. The page itself need not exist, as
    // only its address is passed on.
    QUrl section = QUrl::fromLocalFile(home.file("a b&\"c<d>/100% help/preferences.html"));
    const QString cache = home.path() + "/.cache";
    // Used as a file name unchanged, the second anchor would climb out of the cache folder; the
    // third would end an HTML attribute early.
    for (const QString& anchor : {QStringLiteral("general_preferences"),
                                  QStringLiteral("../../escape"), QStringLiteral("a&b\"c")}) {
        section.setFragment(anchor);
        const QUrl handed = WBHelpBook::openerURL(section);
        ASSERT_TRUE(handed.isLocalFile()) << anchor.toStdString();
        EXPECT_FALSE(handed.hasFragment());
        // In the cache, however the anchor is spelt.
        EXPECT_EQ(QFileInfo(handed.toLocalFile()).absolutePath(), cache + "/Warblet/help")
            << anchor.toStdString();
        const QString expected = QString::fromLatin1(section.toEncoded());
        // Expected twice, once for the refresh and once for the link a reader can click if the
        // refresh does nothing.
        EXPECT_EQ(forwardedTo(handed), QStringList({expected, expected})) << anchor.toStdString();
        EXPECT_EQ(QUrl(forwardedTo(handed).value(0)).fragment(), anchor);
    }
    // Two anchors, two pages: an opening does not take the place of the one before.
    section.setFragment("recording_preferences");
    const QUrl recording = WBHelpBook::openerURL(section);
    section.setFragment("general_preferences");
    const QUrl general = WBHelpBook::openerURL(section);
    EXPECT_NE(recording, general);
    // Read after the second page was made, so it shows that the first still leads to its own
    // section.
    EXPECT_EQ(QUrl(forwardedTo(recording).value(0)).fragment(), "recording_preferences");
}

TEST(WBHelpBook, APageWithoutAnchorOrWithoutACacheIsHandedAsItIs)
{
    WBTestHome home;
    // Without an anchor there is nothing to carry over, so the URL comes back unchanged and no
    // cache folder is made.
    const QUrl first = WBHelpBook::urlForAnchor(QString());
    EXPECT_EQ(WBHelpBook::openerURL(first), first);
    EXPECT_FALSE(QFileInfo::exists(home.path() + "/.cache/Warblet"));

    // The cache cannot hold a folder: the URL goes as it is, its anchor kept.
    QFile blocker(home.file("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The cache location is now a plain file, and no folder can be created beneath one.
    home.setVariable("XDG_CACHE_HOME", home.file("blocker"));
    const QUrl section = WBHelpBook::urlForAnchor(QStringLiteral("custom_actions"));
    EXPECT_EQ(WBHelpBook::openerURL(section), section);
}
