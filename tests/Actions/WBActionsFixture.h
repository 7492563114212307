#pragma once

// A fresh library for action tests: a test home with Desktop and Music folders, the library
// store, the current recording, the user's settings, a real take (one second of AAC in a .mov)
// and a count of the end-of-action notices and of the alerts shown.

#include "WBAction.h"
#include "WBActionHandler.h"
#include "WBAlertPresenter.h"
#include "WBCurrentFile.h"
#include "WBFolder.h"
#include "WBManagedObjectContext.h"
#include "WBMovieWriter.h"
#include "WBNotificationCenter.h"
#include "WBTestHome.h"
#include "WBTestLibrary.h"
#include "WBUserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

// The application's current recording, as the delegate keeps it.
class WBTestCurrentFile : public WBCurrentFile
{
public:
    QString currentFilepath() const override { return mPath; }
    void setCurrentFilepath(const QString& path) override { mPath = path; }

private:
    QString mPath;
};

// The Remind handler lives above the actions and is added by the program at start; this
// stand-in with its name, key and title only ends.
class WBStandInRemindHandler : public WBActionHandler
{
public:
    using WBActionHandler::WBActionHandler;
    void performAction(const QVariantMap&) override { postDidEndPerformingAction(); }
};

inline void WBAddStandInRemindClass()
{
    const QString key = QStringLiteral("WBRemindActionKey");
    WBActionHandler::addHandlerClass(
        {WBActionHandler::kRemindHandlerClassName, [key] { return key; },
         [] { return QStringLiteral("Remind"); }, [] { return true; },
         [key] {
             WBActionHandler::registerActionClass(
                 *WBActionHandler::classNamed(WBActionHandler::kRemindHandlerClassName), key);
         },
         [](const WBActionServices& services) {
             return std::unique_ptr<WBActionHandler>(new WBStandInRemindHandler(services));
         }});
}

class WBActionsFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        WBAddStandInRemindClass();
        QDir().mkpath(home.file(QStringLiteral("Desktop")));
        QDir().mkpath(home.file(QStringLiteral("Music")));
        QDir().mkpath(home.file(QStringLiteral("tmp/WL-take")));
        WBAlertPresenter::setPresenter([this](const WBAlert& alert) {
            alerts.push_back(alert);
            return 0;
        });
        WBNotificationCenter::defaultCenter().addObserver(
            &receiver, WBActionHandler::kWBDidEndPerformingActionNotification, nullptr,
            [this](const WBNotification&) { ++endNotices; });
        take = home.file(QStringLiteral("tmp/WL-take/2026-12-18 10.00.00.mov"));
        writeTake(take);
        launch();
    }
    void TearDown() override
    {
        library.reset();
        WBAlertPresenter::setPresenter({});
    }

    // A new library on the same store files, as after a relaunch.
    void launch()
    {
        library.reset();
        library =
            WBMakeTestLibrary([](WBManagedObjectModel& model) { WBAction::useEntityClass(model); });
        ASSERT_NE(library->managedObjectContext(), nullptr);
        currentFile.setCurrentFilepath(take);
        runEventPass();
    }
    WBManagedObjectContext* context() { return library->managedObjectContext(); }
    WBFolder* newRecordingsFolder() { return WBFolder::newRecordingsFolder(*library); }
    // What the actions controller hands the handlers.
    WBActionServices services() { return {library.get(), &currentFile}; }

    static void runEventPass()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    static void writeTake(const QString& path)
    {
        QString error;
        auto writer = WBMovieWriter::create(path, &error);
        ASSERT_TRUE(writer) << error.toStdString();
        std::vector<float> samples(WBMovieWriter::kSampleRate);
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] =
                0.5f * float(std::sin(2.0 * M_PI * 440.0 * double(i) / WBMovieWriter::kSampleRate));
        ASSERT_EQ(writer->write(samples.data(), samples.size()), 0);
        ASSERT_EQ(writer->finish(), 0);
    }

    static QByteArray readAll(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static void writeAll(const QString& path, const QByteArray& bytes,
                         QFile::Permissions permissions = QFile::Permissions())
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        if (permissions)
            file.setPermissions(permissions);
    }

    // Performs a handler of that class on the input, the way the actions controller does.
    void perform(const QString& className, const QVariantMap& input)
    {
        const WBActionHandlerClass* handlerClass = WBActionHandler::classNamed(className);
        ASSERT_NE(handlerClass, nullptr);
        std::unique_ptr<WBActionHandler> handler = handlerClass->create(services());
        handler->performAction(input);
        if (handler->isKeptAlive())
            handler.release();
    }

    WBAction* insertAction(const QString& name, const QString& handler, bool active, double sort)
    {
        auto* action = static_cast<WBAction*>(context()->insertNewObject(QStringLiteral("Action")));
        action->setName(name);
        action->setHandler(handler);
        action->setActive(active);
        action->setSort(sort);
        return action;
    }

    WBTestHome home;
    QObject receiver;
    std::unique_ptr<WBLibrary> library;
    WBTestCurrentFile currentFile;
    WBUserDefaults defaults{home.file(QStringLiteral(".config/Warblet/defaults.plist"))};
    std::vector<WBAlert> alerts;
    int endNotices = 0;
    QString take;
};
