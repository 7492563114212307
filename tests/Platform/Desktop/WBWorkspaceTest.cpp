// URLs and the help book handed to the desktop's opener: a stand-in xdg-open first on PATH
// writes down what it is given and ends with the status the case sets, as the real one ends
// with 3 when it finds no program for the URL.

#include "WBWorkspace.h"
#include "WBAlertPresenter.h"
#include "WBChildProcesses.h"
#include "WBHelpBook.h"
#include "WBTestHome.h"
#include "WBTimersDue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

class WBWorkspaceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        QDir().mkpath(home.file("bin"));
        QFile opener(home.file("bin/xdg-open"));
        ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
        opener.write("#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"$HOME/opened\"\n"
                     "exit $(cat \"$HOME/status\" 2>/dev/null || echo 0)\n");
        opener.close();
        opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        home.setVariable("PATH", home.file("bin") + ':' + qEnvironmentVariable("PATH"));
        WBAlertPresenter::setPresenter([this](const WBAlert& alert) {
            alerts << alert;
            return 0;
        });
    }
    void TearDown() override { WBAlertPresenter::setPresenter({}); }
    void openerEndsWith(int status)
    {
        QFile file(home.file("status"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::number(status));
    }
    QStringList opened() const
    {
        QFile file(home.file("opened"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    // Waits until the opener was given something, it ended, and what its end started has run.
    void waitForTheOpener(int count = 1)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return opened().size() >= count; }, 5000));
        ASSERT_TRUE(QTest::qWaitFor([] { return WBUnreapedChildren() == 0; }, 10000));
        ASSERT_TRUE(WBWaitForTimersDue(0));
    }

    WBTestHome home;
    QList<WBAlert> alerts;
};

TEST_F(WBWorkspaceTest, TheOpenerGetsTheURLAndSaysNothingWhenItWorks)
{
    const QUrl page(QStringLiteral("https://www.warblet.org/a b?c=d#e"));
    EXPECT_TRUE(WBWorkspace::openURL(page));
    waitForTheOpener();
    EXPECT_EQ(opened(), QStringList{QString::fromLatin1(page.toEncoded())});
    EXPECT_TRUE(alerts.isEmpty());
}

TEST_F(WBWorkspaceTest, WhenNothingCanOpenTheURLTheAlertTellsSo)
{
    openerEndsWith(3);
    WBAlert failure;
    failure.title = QStringLiteral("Cannot Show the File");
    failure.message = QStringLiteral("No file manager could show the folder /tmp.");
    EXPECT_TRUE(WBWorkspace::openURL(QUrl::fromLocalFile(QStringLiteral("/tmp")), failure));
    ASSERT_TRUE(QTest::qWaitFor([&] { return alerts.size() == 1; }, 5000));
    EXPECT_EQ(alerts[0].title, failure.title);
    EXPECT_EQ(alerts[0].message, failure.message);

    // A web page by default: the alert names it.
    EXPECT_TRUE(WBWorkspace::openURL(QUrl(QStringLiteral("https://www.warblet.org/"))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return alerts.size() == 2; }, 5000));
    EXPECT_EQ(alerts[1].title, "Cannot Open the Web Page");
    EXPECT_TRUE(alerts[1].message.contains("https://www.warblet.org/"))
        << alerts[1].message.toStdString();
    EXPECT_TRUE(alerts[1].critical);
}

TEST_F(WBWorkspaceTest, WithoutAnOpenerTheAlertTellsSoAndAnInvalidURLStartsNothing)
{
    home.setVariable("PATH", home.file("empty"));
    EXPECT_TRUE(WBWorkspace::openURL(QUrl(QStringLiteral("https://www.warblet.org/"))));
    EXPECT_TRUE(QTest::qWaitFor([&] { return alerts.size() == 1; }, 5000));
    EXPECT_FALSE(WBWorkspace::openURL(QUrl()));
    EXPECT_FALSE(WBWorkspace::openURL(QUrl(QStringLiteral("http://[::1"))));
    EXPECT_EQ(WBUnreapedChildren(), 0);
    ASSERT_TRUE(WBWaitForTimersDue(0));
    EXPECT_EQ(alerts.size(), 1);
}

TEST_F(WBWorkspaceTest, TheHelpBookOpensAtItsAnchorOrSaysNoBrowserCouldShowIt)
{
    WBHelpBook::show(QStringLiteral("general_preferences"));
    waitForTheOpener();
    ASSERT_EQ(opened().size(), 1);
    // The opener keeps no fragment of a file URL: it gets a page without one, which sends the
    // browser on to the section.
    const QUrl handed(opened().first());
    EXPECT_FALSE(handed.hasFragment());
    QFile forward(handed.toLocalFile());
    ASSERT_TRUE(forward.open(QIODevice::ReadOnly)) << handed.toString().toStdString();
    const QUrl section = WBHelpBook::urlForAnchor(QStringLiteral("general_preferences"));
    EXPECT_TRUE(forward.readAll().contains(
        "<meta http-equiv=\"refresh\" content=\"0; url=" + section.toEncoded() + "\">"));
    EXPECT_EQ(section.fragment(), "general_preferences");
    EXPECT_TRUE(QFileInfo(section.toLocalFile()).isFile()) << section.toString().toStdString();
    EXPECT_TRUE(alerts.isEmpty());

    openerEndsWith(4);
    WBHelpBook::show(QString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return alerts.size() == 1; }, 5000));
    EXPECT_EQ(alerts[0].title, "Cannot Show the Help");
    EXPECT_TRUE(alerts[0].message.contains(WBHelpBook::folder() + "/index.html"))
        << alerts[0].message.toStdString();
}

} // namespace
