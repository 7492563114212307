/*
 * Catches the page the workspace opens with a URL handler of the test's own, so no browser starts,
 * and checks that an empty URL is refused.
 */
#include "WBWorkspace.h"

#include <QDesktopServices>
#include <QObject>
#include <gtest/gtest.h>

namespace {

class UrlCatcher : public QObject
{
    Q_OBJECT

public slots:
    void open(const QUrl& url) { opened << url; }

public:
    QList<QUrl> opened;
};

} // namespace

TEST(WBWorkspace, OpensWebPagesWithTheUsersHandler)
{
    UrlCatcher catcher;
    // The slot is called by name, which is why the catcher needs Q_OBJECT.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    EXPECT_TRUE(WBWorkspace::openURL(QUrl(QStringLiteral("https://www.warblet.org/"))));
    EXPECT_FALSE(WBWorkspace::openURL(QUrl()));
    // The handler is dropped while the catcher is still alive.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    EXPECT_EQ(catcher.opened, QList<QUrl>{QUrl(QStringLiteral("https://www.warblet.org/"))});
}

#include "WBWorkspaceTest.moc"
