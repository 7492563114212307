/*
 * Checks that starting at login can be switched on and off through desktop entries in the user's
 * and the system's autostart folders. The fixture keeps both folders inside a test home; its tests
 * write entries themselves or have WBAutostart write them, then read the state back and look at
 * the files. An entry may carry the helper's or the application's identifier, and a user's entry
 * overrides the system's of the same name. Some tests run desktop-file-validate and gio, so these
 * have to be installed.
 */
#include "WBAutostart.h"
#include "WBTestHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

// Makes the parent folders first and answers false if the file cannot be opened, written in full
// or given its permissions. The default permissions do not let the file be run, so a test that
// starts it passes ExeOwner too.
bool writeFile(const QString& path, const QByteArray& data,
               QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size() &&
           file.setPermissions(permissions);
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The Exec value of the entry as written in the file.
QString execOf(const QString& entry)
{
    // Takes the first line that starts with exactly "Exec=" and leaves its quoting and escapes in
    // place for execArguments() to undo.
    for (const QByteArray& line : contents(entry).split('\n'))
        if (line.startsWith("Exec="))
            return QString::fromUtf8(line.mid(5));
    return {};
}

// One string shows the number of arguments and their order: "a b" and "50%" become "a b|50%". A
// value that could not be parsed is shown as "(broken)", unlike an empty list, which gives an
// empty string.
std::string joined(const std::optional<QStringList>& arguments)
{
    return arguments ? arguments->join(QLatin1Char('|')).toStdString() : "(broken)";
}

class WBAutostartTest : public testing::Test
{
protected:
    void SetUp() override { home.setVariable("XDG_CONFIG_DIRS", systemConfig); }
    QString userEntry(const QString& identifier) const
    {
        return home.file(QStringLiteral(".config/autostart/") + identifier +
                         QStringLiteral(".desktop"));
    }
    QString systemEntry(const QString& identifier) const
    {
        return systemConfig + QStringLiteral("/autostart/") + identifier +
               QStringLiteral(".desktop");
    }
    // Reads through a new object each time, so the state comes from the files and not from
    // anything an earlier object remembers.
    WBAutostart::State state()
    {
        WBAutostart::State state;
        WBAutostart::Error error;
        EXPECT_TRUE(WBAutostart().read(&state, &error)) << error.text.toStdString();
        return state;
    }

    // Has to stay above systemConfig, which is built from it, as members are initialized in the
    // order of their declaration.
    WBTestHome home;
    QString systemConfig = home.file(QStringLiteral("xdg"));
    const QString kHelper = QStringLiteral("org.warblet.Warblet.helper");
    const QString kApplication = QStringLiteral("org.warblet.Warblet");
};

// desktop-file-validate's verdict: empty when it finds nothing wrong.
QString validationErrors(const QString& entry)
{
    QByteArray output;
    const int status =
        WBRunProgram(QStringLiteral("desktop-file-validate"), {entry}, 20000, &output);
    // The exit status is added to the output, so a failure that prints nothing still gives a text:
    // status 1 without output becomes "1".
    return status == 0 && !output.contains("error")
               ? QString()
               : QString::fromUtf8(output) + QString::number(status);
}

TEST_F(WBAutostartTest, WritesAnEntryThatStartsTheHelperWhereverItLies)
{
    const QString record = home.file(QStringLiteral("started"));
    // These names hold characters with a meaning in an Exec value or in a shell. One left
    // unescaped would split the path or change it.
    for (const QString& folder :
         {QStringLiteral("plain"), QStringLiteral("My Apps"),
          QStringLiteral("quote\" and 'apostrophe'"), QStringLiteral("back\\slash"),
          QStringLiteral("$HOME `date` ~ & ; | * ? # ( )"), QStringLiteral("100% %u")}) {
        SCOPED_TRACE(folder.toStdString());
        const QString helper =
            home.file(QStringLiteral("install/") + folder + QStringLiteral("/warblet-helper"));
        // The helper is a script that writes the path it was started by into the file named by
        // WB_RECORD, which shows later that this very program ran.
        ASSERT_TRUE(writeFile(helper, "#!/bin/sh\nprintf '%s' \"$0\" > \"$WB_RECORD\"\n",
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        WBAutostart::Error error;
        ASSERT_TRUE(WBAutostart().enable(helper, &error)) << error.text.toStdString();

        const QString entry = userEntry(kHelper);
        EXPECT_EQ(validationErrors(entry).toStdString(), "");
        EXPECT_EQ(joined(WBAutostart::execArguments(execOf(entry))), helper.toStdString());
        const WBAutostart::State on = state();
        EXPECT_TRUE(on.on);
        EXPECT_EQ(on.entryFile, entry);
        EXPECT_EQ(on.program, helper);

        // GLib, as desktops start autostart entries. It looks a program up before it undoes
        // the doubled percent sign, so it cannot find one whose path holds "%".
        if (folder.contains(QLatin1Char('%')))
            continue;
        // Without the record from the round before, contents() stays empty until the new helper
        // has written its own path.
        QFile::remove(record);
        home.setVariable("WB_RECORD", record);
        QByteArray output;
        EXPECT_EQ(
            WBRunProgram(QStringLiteral("gio"), {QStringLiteral("launch"), entry}, 20000, &output),
            0)
            << output.constData();
        // The shell makes the file before it writes the path into it.
        (void)QTest::qWaitFor([&] { return QString::fromUtf8(contents(record)) == helper; }, 5000);
        EXPECT_EQ(QString::fromUtf8(contents(record)), helper);
    }
}

TEST_F(WBAutostartTest, AnEntryUnderEitherIdentifierIsOnUnlessHidden)
{
    EXPECT_FALSE(state().on);
    struct Case
    {
        const char* extra;
        bool on;
    };
    for (const QString& identifier : {kApplication, kHelper}) {
        for (const Case c :
             {Case{"", true}, Case{"Hidden=true\n", false},
              Case{"X-GNOME-Autostart-enabled=false\n", false}, Case{"Hidden=false\n", true}}) {
            // The comment, the spaces around the equals sign and the second group test the parser:
            // only the Exec of [Desktop Entry] counts. Its argument -S is not part of the program
            // that is read back.
            ASSERT_TRUE(writeFile(userEntry(identifier),
                                  QByteArray("# a comment\n[Desktop Entry]\nType=Application\n"
                                             "Name=Warblet\nExec = /opt/warblet/warblet -S\n") +
                                      c.extra + "[Other Group]\nExec=/elsewhere\n"));
            const WBAutostart::State read = state();
            EXPECT_EQ(read.on, c.on) << identifier.toStdString() << " " << c.extra;
            EXPECT_EQ(read.program, c.on ? QStringLiteral("/opt/warblet/warblet") : QString());
        }
        // No system entry has this identifier, so switching off deletes the user's file and need
        // not leave a hidden one behind.
        ASSERT_TRUE(WBAutostart().disable());
        EXPECT_FALSE(QFileInfo::exists(userEntry(identifier)));
        EXPECT_FALSE(state().on);
    }
}

TEST_F(WBAutostartTest, SwitchingOnReplacesTheApplicationsEntry)
{
    ASSERT_TRUE(writeFile(userEntry(kApplication),
                          "[Desktop Entry]\nType=Application\nName=Warblet\nExec=/opt/warblet\n"));
    ASSERT_TRUE(WBAutostart().enable(QStringLiteral("/usr/lib/warblet/warblet-helper")));
    // Entries under both identifiers count, so if the old one stayed, the desktop would start two
    // programs at login.
    EXPECT_FALSE(QFileInfo::exists(userEntry(kApplication)));
    EXPECT_EQ(state().program, QStringLiteral("/usr/lib/warblet/warblet-helper"));
}

TEST_F(WBAutostartTest, ASystemEntryIsHiddenByTheUsersOwn)
{
    ASSERT_TRUE(writeFile(systemEntry(kHelper),
                          "[Desktop Entry]\nType=Application\nName=Warblet\n"
                          "Exec=/usr/lib/warblet/warblet-helper\nNoDisplay=true\n"));
    WBAutostart::State read = state();
    EXPECT_TRUE(read.on);
    EXPECT_EQ(read.entryFile, systemEntry(kHelper));

    // The system's file has to stay, so switching off writes a user's entry of the same name with
    // Hidden=true, which masks it. Switching on again replaces that entry.
    ASSERT_TRUE(WBAutostart().disable());
    EXPECT_FALSE(state().on);
    EXPECT_TRUE(contents(userEntry(kHelper)).contains("\nHidden=true\n"));
    EXPECT_EQ(validationErrors(userEntry(kHelper)).toStdString(), "");
    EXPECT_TRUE(QFileInfo::exists(systemEntry(kHelper)));

    ASSERT_TRUE(WBAutostart().enable(QStringLiteral("/opt/warblet/warblet-helper")));
    read = state();
    EXPECT_EQ(read.entryFile, userEntry(kHelper));
    EXPECT_EQ(read.program, QStringLiteral("/opt/warblet/warblet-helper"));
}

TEST_F(WBAutostartTest, AnAutostartFolderThatIsAFileGivesAnErrorWithItsText)
{
    const QString folder = home.file(QStringLiteral(".config/autostart"));
    // A plain file in the folder's place makes reading, switching on and switching off all fail
    // with ENOTDIR, also for root, whom missing permissions would not stop.
    ASSERT_TRUE(writeFile(folder, "not a folder"));
    WBAutostart autostart;
    WBAutostart::State read;
    WBAutostart::Error error;
    EXPECT_FALSE(autostart.read(&read, &error));
    EXPECT_FALSE(read.on);
    EXPECT_EQ(error.code, ENOTDIR);
    for (const bool on : {true, false}) {
        // Cleared so that the second round cannot pass on the error left by the first.
        error = {};
        EXPECT_FALSE(on ? autostart.enable(QStringLiteral("/opt/warblet-helper"), &error)
                        : autostart.disable(&error));
        EXPECT_EQ(error.code, ENOTDIR) << on;
        EXPECT_EQ(error.path, folder) << on;
        // The folder and the system's reason, in a sentence for the user.
        EXPECT_EQ(error.text,
                  QStringLiteral("Warblet could not use the autostart folder \u201c%1\u201d: %2.")
                      .arg(folder, QString::fromLocal8Bit(strerror(ENOTDIR))))
            << error.text.toStdString();
    }
    EXPECT_EQ(contents(folder), QByteArray("not a folder"));

    error = {};
    // This object is not given the blocked folder, so EINVAL comes from the relative program path.
    EXPECT_FALSE(WBAutostart(home.file(QStringLiteral("other")), {})
                     .enable(QStringLiteral("relative/warblet-helper"), &error));
    EXPECT_EQ(error.code, EINVAL);
}

TEST(WBAutostartExec, UndoesTheDesktopEntryQuoting)
{
    struct Case
    {
        const char* value; // as written in the file
        const char* arguments;
    };
    // Two layers are undone: the escapes of the file's strings, then the quoting of Exec. In the
    // third case a\\\\b\\$c\\"d turns into a\\b\$c\"d and then into a\b$c"d. Elsewhere \s is a
    // space, %% is one percent sign, an empty pair of quotes is an empty argument, and a quote
    // that is never closed makes the whole value broken.
    for (const Case c :
         {Case{R"(/usr/bin/warblet -S)", "/usr/bin/warblet|-S"},
          Case{R"("/a b/c"  "" x)", "/a b/c||x"}, Case{R"("a\\\\b\\$c\\"d")", R"(a\b$c"d)"},
          Case{R"(\s"a b" 50%%)", "a b|50%"}, Case{R"("unterminated)", "(broken)"}})
        EXPECT_EQ(joined(WBAutostart::execArguments(QString::fromUtf8(c.value))), c.arguments)
            << c.value;
}

} // namespace
