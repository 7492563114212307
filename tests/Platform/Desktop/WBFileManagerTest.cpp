#include "WBFileManager.h"
#include "WBAlertPresenter.h"
#include "WBTestHome.h"

#include <QDBusContext>
#include <QDBusError>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// A file manager on the test bus as desktops provide one: it records what it is asked to show,
// or answers with an error when told to.
class FakeFileManager : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    explicit FakeFileManager(QDBusConnection bus) : mBus(std::move(bus))
    {
        // The object is exported before the name is claimed, so a call that follows the name finds
        // it. A constructor cannot use ASSERT, so the outcome is kept for the test to check.
        registered = mBus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), this,
                                         QDBusConnection::ExportAllSlots) &&
                     mBus.registerService(QStringLiteral("org.freedesktop.FileManager1"));
    }
    ~FakeFileManager() override
    {
        // The name is given up so that the next case starts with no file manager on the bus.
        mBus.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
        mBus.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
    }

    bool registered = false;
    bool fails = false;
    QStringList shown;

public slots:
    void ShowItems(const QStringList& uris, const QString& startupId)
    {
        Q_UNUSED(startupId);
        // An error reply takes the place of the normal empty one, so the caller sees a failed
        // call, and nothing is recorded.
        if (fails)
            sendErrorReply(QDBusError::Failed, QStringLiteral("cannot show"));
        else
            shown << uris;
    }
    void ShowFolders(const QStringList&, const QString&) {}
    void ShowItemProperties(const QStringList&, const QString&) {}

private:
    QDBusConnection mBus;
};

class WBFileManagerTest : public testing::Test
{
protected:
    // The item is an empty file; it only has to exist, since a path with nothing at it is refused.
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(home.file(QStringLiteral("My Notes"))));
        QFile file(item);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The desktop's opener, first on PATH, writes down what it is asked to open; the file
        // appears whole, so a reader never sees it made and still empty.
        const QString bin = home.file(QStringLiteral("bin"));
        QDir().mkpath(bin);
        QFile opener(bin + QStringLiteral("/xdg-open"));
        ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
        const QByteArray record = QFile::encodeName(opened);
        opener.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + record + ".part\" && mv \"" +
                     record + ".part\" \"" + record + "\"\n");
        opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The bin folder goes in front, so the script hides an xdg-open of the system, while the
        // rest of PATH stays for the mv it calls.
        home.setVariable("PATH", bin + QLatin1Char(':') + qEnvironmentVariable("PATH"));
    }
    void TearDown() override
    {
        // Qt keeps named connections for the whole process, and connecting again under a name
        // gives the old one. Closing them gives the next case fresh ones. A fake is local to the
        // test body and has released its name by now.
        QDBusConnection::disconnectFromBus(QStringLiteral("file-manager"));
        QDBusConnection::disconnectFromBus(QStringLiteral("file-manager-client"));
    }
    // Reveals the item and gives the answer: "shown", "not shown" or "no answer".
    std::string reveal(const QDBusConnection& bus)
    {
        // The spy must exist before the request so that no signal is missed. wait() counts only
        // signals that arrive after it starts, so the answer has to come after revealPath() has
        // returned. The fake lives in this process and is served by the same event loop, so this
        // wait is also what lets it reply.
        WBFileManager fileManager(bus);
        QSignalSpy revealed(&fileManager, &WBFileManager::revealed);
        if (!fileManager.revealPath(item))
            return "refused";
        if (!revealed.wait(5000))
            return "no answer";
        EXPECT_EQ(revealed.first().at(0).toString(), item);
        return revealed.first().at(1).toBool() ? "shown" : "not shown";
    }
    QString openedFolder()
    {
        // The opener is a separate process and may finish after the answer has come, so its file
        // is waited for. What it holds is a URL, which the callers turn back into a path.
        if (!QTest::qWaitFor([&] { return QFile::exists(opened); }, 5000))
            return QStringLiteral("nothing opened");
        QFile file(opened);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed()
                                              : QString();
    }

    // Must stay first: the initializers of the paths below use it, and members are initialized in
    // the order they are declared.
    WBTestHome home;
    QString item = home.file(QStringLiteral("My Notes/Recording #1.mov"));
    QString opened = home.file(QStringLiteral("opened"));
    // Service and client have a connection each, so that calls travel over the bus as between two
    // programs.
    QDBusConnection serviceBus =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("file-manager"));
    QDBusConnection clientBus = QDBusConnection::connectToBus(
        QDBusConnection::SessionBus, QStringLiteral("file-manager-client"));
};

TEST_F(WBFileManagerTest, AsksTheFileManagerToShowTheItem)
{
    FakeFileManager fake(serviceBus);
    ASSERT_TRUE(fake.registered);
    EXPECT_EQ(reveal(clientBus), "shown");
    ASSERT_EQ(fake.shown.size(), 1);
    // The name has a space and a '#', which must become %20 and %23. A bare '#' would start a
    // fragment, and the path would end at "Recording ".
    EXPECT_EQ(fake.shown.first().toStdString(),
              QUrl::fromLocalFile(item).toString(QUrl::FullyEncoded).toStdString());
    EXPECT_TRUE(fake.shown.first().contains(QStringLiteral("My%20Notes/Recording%20%231.mov")));
    EXPECT_EQ(QUrl(fake.shown.first()).toLocalFile(), item);
    // With the file manager willing, the folder must not be opened as well.
    EXPECT_FALSE(QFile::exists(opened));
}

TEST_F(WBFileManagerTest, WithoutAFileManagerOpensTheFolderThatHoldsTheItem)
{
    // No file manager on the bus.
    EXPECT_EQ(reveal(clientBus), "shown");
    // It is the parent folder that is opened, not the recording, which would start a player.
    EXPECT_EQ(QUrl(openedFolder()).toLocalFile().toStdString(),
              home.file(QStringLiteral("My Notes")).toStdString());

    // One that fails to show it.
    QFile::remove(opened);
    FakeFileManager fake(serviceBus);
    fake.fails = true;
    EXPECT_EQ(reveal(clientBus), "shown");
    EXPECT_EQ(QUrl(openedFolder()).toLocalFile().toStdString(),
              home.file(QStringLiteral("My Notes")).toStdString());

    // No bus at all.
    QFile::remove(opened);
    // Nothing listens at this address, so the connection is never made and calls on it cannot
    // succeed.
    const QDBusConnection noBus = QDBusConnection::connectToBus(
        QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("no-bus"));
    EXPECT_EQ(reveal(noBus), "shown");
    EXPECT_EQ(QUrl(openedFolder()).toLocalFile().toStdString(),
              home.file(QStringLiteral("My Notes")).toStdString());
    QDBusConnection::disconnectFromBus(QStringLiteral("no-bus"));
}

TEST_F(WBFileManagerTest, WhenNothingCanShowTheFolderTheAlertNamesIt)
{
    // The desktop's opener finds no file manager either, as xdg-open says with 3.
    QFile opener(home.file(QStringLiteral("bin/xdg-open")));
    // Opening for writing empties the script from SetUp() but keeps its execute permission, so
    // that need not be set again.
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
    opener.write("#!/bin/sh\nexit 3\n");
    opener.close();
    QList<WBAlert> alerts;
    WBAlertPresenter::setPresenter([&](const WBAlert& alert) {
        alerts << alert;
        return 0;
    });
    // The answer is still "shown" although the opener exits with 3; that failure is reported apart
    // from it, by the alert awaited next.
    EXPECT_EQ(reveal(clientBus), "shown");
    EXPECT_TRUE(QTest::qWaitFor([&] { return alerts.size() == 1; }, 5000));
    // Removed before the ASSERT below, which may return early, as the callback refers to the local
    // list.
    WBAlertPresenter::setPresenter({});
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0].title, "Cannot Show the File");
    EXPECT_TRUE(alerts[0].message.contains(home.file(QStringLiteral("My Notes"))))
        << alerts[0].message.toStdString();
}

TEST_F(WBFileManagerTest, NothingAtThePathIsRefused)
{
    // reveal() reads the member, so changing it is enough. The folder exists, but no file of this
    // name was made.
    item = home.file(QStringLiteral("gone.mov"));
    EXPECT_EQ(reveal(clientBus), "refused");
}

} // namespace

#include "WBFileManagerTest.moc"
