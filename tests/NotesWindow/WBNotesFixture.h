#pragma once

// A library for the notes window's tests: a test home, the library store, its system folder,
// notes with real takes (a tone in a .mov), the user's settings in a file of the test's own, a
// scripted sound server that the test pulls played sound from, and the alerts shown.

#include "WBAction.h"
#include "WBAlertPresenter.h"
#include "WBFakeAudioBackend.h"
#include "WBFolder.h"
#include "WBManagedObjectContext.h"
#include "WBMovie.h"
#include "WBNote.h"
#include "WBTestHome.h"
#include "WBTestLibrary.h"
#include "WBTestTakes.h"
#include "WBUndoStack.h"
#include "WBUserDefaults.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

class WBNotesFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        WBAlertPresenter::setPresenter([this](const WBAlert& alert) {
            alerts.push_back(alert);
            return 0;
        });
        defaults = std::make_unique<WBUserDefaults>(home.file(QStringLiteral("prefs.plist")));
        launch();
    }
    void TearDown() override
    {
        library.reset();
        WBAlertPresenter::setPresenter({});
    }

    // A new library on the same store files, as after a relaunch.
    virtual void launch()
    {
        library.reset();
        library =
            WBMakeTestLibrary([](WBManagedObjectModel& model) { WBAction::useEntityClass(model); });
        system = WBFolder::newRecordingsFolder(*library);
        ASSERT_NE(system, nullptr);
        runEventPass();
    }

    WBManagedObjectContext* context() { return library->managedObjectContext(); }
    WBUndoStack* undo() { return library->undoManager(); }
    QString notesFolder() const { return library->notesFolder(); }

    // A note in the folder made the given seconds ago, with a take of that many seconds (none:
    // no file).
    WBNote* makeNote(WBFolder* folder, const QString& filename, int minutesAgo = 0,
                     double seconds = 2.0, double frequency = 1000)
    {
        const QString path = folder->path() + QLatin1Char('/') + filename;
        if (seconds > 0) {
            EXPECT_TRUE(WBWriteTake(path, seconds, frequency)) << path.toStdString();
        }
        WBNote* note = WBNote::insertedNote(context());
        note->setFilename(filename);
        note->setDuration(seconds);
        note->setCreationDate(QDateTime::currentDateTimeUtc().addSecs(-60 * minutesAgo));
        folder->addNotesObject(note);
        return note;
    }
    WBFolder* makeFolder(const QString& name = QString())
    {
        WBFolder* folder = WBFolder::createRootFolder(context());
        EXPECT_NE(folder, nullptr);
        if (folder && !name.isEmpty()) {
            EXPECT_TRUE(QDir(notesFolder()).rename(folder->filename(), name));
            folder->setFilename(name);
        }
        return folder;
    }
    // Saved, with nothing to undo and no alert.
    void settle()
    {
        EXPECT_TRUE(library->save());
        undo()->removeAllActions();
        runEventPass();
        alerts.clear();
    }

    static void runEventPass()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    // Pulls from the playing stream until the movie has moved by that many seconds of its
    // own time (or stopped); false when it did not get there.
    bool playFor(WBMovie* movie, double seconds)
    {
        if (!movie || movie->timeScale() == 0)
            return false;
        const qint64 target = qint64(seconds * double(movie->timeScale()));
        const qint64 start = movie->currentTime();
        QElapsedTimer clock;
        clock.start();
        while (std::abs(movie->currentTime() - start) < target && movie->rate() != 0 &&
               clock.elapsed() < 5000) {
            if (backend.pull(256).empty())
                return false;
            // The movie notices its end from the event loop.
            QCoreApplication::processEvents();
            if (std::abs(movie->currentTime() - start) < target)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return std::abs(movie->currentTime() - start) >= target;
    }

    static QByteArray readAll(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QStringList alertTitles() const
    {
        QStringList titles;
        for (const WBAlert& alert : alerts)
            titles << alert.title;
        return titles;
    }

    WBTestHome home;
    std::vector<WBAlert> alerts;
    std::unique_ptr<WBUserDefaults> defaults;
    WBFakeAudioBackend backend;
    std::unique_ptr<WBLibrary> library;
    WBFolder* system = nullptr;
};
