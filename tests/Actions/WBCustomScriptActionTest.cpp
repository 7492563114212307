// A custom action's script on a note: it gets the note's path as its argument, in
// WARBLET_FILEPATH and from the application over the session bus while it runs.

#include "WBActionsFixture.h"
#include "WBActionsRecorder.h"
#include "WBActiveActionsController.h"
#include "WBFolder.h"
#include "WBNote.h"
#include "WBScriptingService.h"
#include "WBScriptingTarget.h"

namespace {

// Plays the application behind the bus service. It shares the fixture's current file with the
// action's handler, so a script that asks over the bus sees the path the handler has set for it.
class DelegateTarget : public WBScriptingTarget
{
public:
    explicit DelegateTarget(WBCurrentFile& file) : mFile(file) {}
    // As the recorder window does: a new take becomes the current file.
    void startStopRecording() override { mFile.setCurrentFilepath(newTake); }
    void playOrPause() override {}
    void setSkipReminderExistsMsg(bool) override {}
    void quitApplication() override {}
    void openRecorderWindow() override {}
    void handleGetURL(const QString&) override {}
    QString currentFilepath() const override { return mFile.currentFilepath(); }

    // To be set before the script runs, as startStopRecording() makes whatever it holds the
    // current file.
    QString newTake;

private:
    // Refers to a member of the base fixture, which outlives the members of the derived one.
    WBCurrentFile& mFile;
};

class WBCustomScriptActionTest : public WBActionsFixture
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            << "run inside scripts/test-env";
        WBActionsFixture::SetUp();
        // The scripts call the application by its bus name, so it has to be registered before a
        // test starts one.
        ASSERT_EQ(service.registerOnBus(), WBScriptingService::Registration::Registered);
    }

    // Declared before the service, which is built on it and is destroyed first.
    DelegateTarget target{currentFile};
    WBScriptingService service{target};
};

} // namespace

TEST_F(WBCustomScriptActionTest, TheScriptSeesTheNotesPathThreeTimesAndTheTakeComesBack)
{
    // The folder, the script and the note all have a space in their names, so a path split at
    // blanks on its way to the script would show in the lines read back.
    const QString scripts = home.file(QStringLiteral("my scripts"));
    QDir().mkpath(scripts);
    const QString script = scripts + QStringLiteral("/tell me.sh");
    // The output goes to a relative path, so the script has to run in its own folder for the test
    // to find seen.txt there.
    writeAll(script,
             "#!/bin/sh\n"
             "{\n"
             "  printf '%s\\n' \"$1\"\n"
             "  printf '%s\\n' \"$WARBLET_FILEPATH\"\n"
             "  gdbus call --session --dest org.warblet.Warblet --object-path "
             "/org/warblet/Warblet --method org.freedesktop.DBus.Properties.Get "
             "org.warblet.Warblet currentFilepath\n"
             "} > seen.txt\n",
             QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const QString notePath = library->notesFolder() + QStringLiteral("/My Interview.mov");
    ASSERT_TRUE(QFile::copy(take, notePath));
    WBNote* note = WBNote::insertedNote(context());
    note->setFilename(QStringLiteral("My Interview.mov"));
    newRecordingsFolder()->addNotesObject(note);
    WBAction* action = insertAction(QStringLiteral("Tell me"),
                                    QStringLiteral("WBAppleScriptActionHandler"), true, 0);
    action->setPath(script);

    WBActiveActionsController controller(context(), defaults, nullptr, services());
    // The call returns after the script has ended. Meanwhile the application must go on answering
    // the bus, or the script's own question to it would get no reply.
    controller.performActionWithNote(action, note);

    const QStringList lines =
        QString::fromUtf8(readAll(scripts + QStringLiteral("/seen.txt"))).split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 3) << lines.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(lines[0], notePath);
    EXPECT_EQ(lines[1], notePath);
    // gdbus prints the reply as a tuple holding a variant, hence the brackets and quotes around
    // the path.
    EXPECT_EQ(lines[2], QStringLiteral("(<'%1'>,)").arg(notePath));
    EXPECT_EQ(currentFile.currentFilepath(), take);
    EXPECT_EQ(endNotices, 1);
    EXPECT_TRUE(alerts.empty());
}

TEST_F(WBCustomScriptActionTest, AFailingScriptStillRestoresThePathAndEnds)
{
    const QString script = home.file(QStringLiteral("fail.sh"));
    writeAll(script, "#!/bin/sh\nexit 3\n", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The file x.mov is never created: the path is handed on as text, and exit code 3 raises no
    // alert.
    perform(QStringLiteral("WBAppleScriptActionHandler"),
            {{WBActionHandler::kPathKey, home.file(QStringLiteral("x.mov"))},
             {WBActionHandler::kScriptURLKey, QUrl::fromLocalFile(script)}});
    EXPECT_EQ(currentFile.currentFilepath(), take);
    EXPECT_EQ(endNotices, 1);
    EXPECT_TRUE(alerts.empty());
}

TEST_F(WBCustomScriptActionTest, ATakeStartedByTheScriptKeepsItsPath)
{
    const QString script = home.file(QStringLiteral("record.sh"));
    writeAll(script,
             "#!/bin/sh\n"
             "gdbus call --session --dest org.warblet.Warblet --object-path "
             "/org/warblet/Warblet --method org.warblet.Warblet.StartOrStopRecording\n",
             QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The script's bus call makes this the current file while the action runs. Putting the old
    // path back afterwards would lose the new take, so the restoring must give way to it.
    target.newTake = home.file(QStringLiteral("tmp/WL-new/take.mov"));
    perform(QStringLiteral("WBAppleScriptActionHandler"),
            {{WBActionHandler::kPathKey, take},
             {WBActionHandler::kScriptURLKey, QUrl::fromLocalFile(script)}});
    EXPECT_EQ(currentFile.currentFilepath(), target.newTake);
    EXPECT_EQ(endNotices, 1);
}
