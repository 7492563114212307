/*
 * Puts a malformed store file in the test home, builds the delegate on it and checks the title and
 * error code of the one alert that results. Alerts are collected in a vector and answered with 0,
 * so no dialog waits for a click.
 */
#include "AppDelegate.h"
#include "WBAlertPresenter.h"
#include "WBLibrary.h"
#include "WBTestHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

class WBAppDelegateTest : public testing::Test
{
protected:
    WBAppDelegateTest()
    {
        WBAlertPresenter::setPresenter([this](const WBAlert& alert) {
            alerts.push_back(alert);
            return 0;
        });
    }
    // The presenter captures this fixture, so it is replaced before the alerts vector it writes to
    // is destroyed.
    ~WBAppDelegateTest() override { WBAlertPresenter::setPresenter({}); }

    static void writeAll(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    WBTestHome home;
    std::vector<WBAlert> alerts;
};

TEST_F(WBAppDelegateTest, StoreErrorsAreShownWithTheirCode)
{
    // Must be written before the delegate can open the store. The context is still expected to be
    // non-null afterwards.
    writeAll(home.file(QStringLiteral(".local/share/Warblet/Warblet.xml")), "<not a store");
    AppDelegate delegate;
    ASSERT_NE(delegate.library()->managedObjectContext(), nullptr);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title,
              QStringLiteral("The file \u201cWarblet.xml\u201d could not be opened because it is "
                             "not in the right format."));
    EXPECT_TRUE(alerts[0].message.endsWith(QStringLiteral("\n\nError code: 259")))
        << alerts[0].message.toStdString();
}

} // namespace
