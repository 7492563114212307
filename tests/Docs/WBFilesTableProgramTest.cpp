// The README's table of the files Warblet keeps, held against the program: a whole run (a take,
// a reminder, a note) leaves no file that no row names, and every row names a path that the run
// wrote or that the program's own code builds.

#include "WBAutostart.h"
#include "WBBundle.h"
#include "WBCrashLogWriter.h"
#include "WBLogging.h"
#include "WBMenuBarMode.h"
#include "WBProgramRun.h"
#include "WBProgramSettings.h"
#include "WBRecordedTake.h"
#include "WBTestFiles.h"
#include "WBTestHome.h"
#include "WBUserDefaults.h"
#include "WBWakeConfig.h"
#include "WBWakeInstaller.h"
#include "WBWakeStateFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QList>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace {

// One row of the table: what it keeps, and the paths it gives for it.
struct Row
{
    QString what;
    QStringList paths;
};

// The rows of the table that follows "Files Warblet keeps"; of the "where" column only the
// quoted texts that are paths (from a folder variable, "~" or "/").
QList<Row> filesTable()
{
    const QString readme =
        QString::fromUtf8(WBReadFile(QStringLiteral(WB_TEST_SOURCE_DIR "/README.md")));
    const qsizetype start = readme.indexOf(QLatin1String("Files Warblet keeps"));
    if (start < 0)
        return {};
    static const QRegularExpression quoted(QStringLiteral("`([$~/][^`]*)`"));
    QList<Row> rows;
    bool inTable = false;
    for (const QString& line : readme.mid(start).split(QLatin1Char('\n'))) {
        if (!line.startsWith(QLatin1Char('|'))) {
            if (inTable)
                break;
            continue;
        }
        inTable = true;
        const QStringList cells = line.split(QLatin1Char('|'));
        if (cells.size() < 4 || cells[1].trimmed() == QLatin1String("what") ||
            cells[1].startsWith(QLatin1String("---")))
            continue;
        Row row{cells[1].trimmed(), {}};
        for (auto matches = quoted.globalMatch(cells[2]); matches.hasNext();)
            row.paths << matches.next().captured(1);
        rows << row;
    }
    return rows;
}

// A path of the table as a pattern of real paths: its folder variable or "~" replaced by the
// folder of the run, each "<...>" standing for one name. Empty for a variable the table does not
// explain.
QRegularExpression patternOf(const QString& given, const QList<std::pair<QString, QString>>& roots)
{
    QString root;
    QString rest = given;
    if (!given.startsWith(QLatin1Char('/'))) {
        const auto known = std::find_if(roots.cbegin(), roots.cend(), [&](const auto& entry) {
            return given == entry.first || given.startsWith(entry.first + QLatin1Char('/'));
        });
        if (known == roots.cend())
            return QRegularExpression();
        root = known->second;
        rest = given.mid(known->first.size());
    }
    QString pattern = QRegularExpression::escape(root);
    static const QRegularExpression placeholder(QStringLiteral("<[^>/]+>"));
    qsizetype from = 0;
    for (auto matches = placeholder.globalMatch(rest); matches.hasNext();) {
        const QRegularExpressionMatch match = matches.next();
        pattern += QRegularExpression::escape(rest.mid(from, match.capturedStart() - from)) +
                   QStringLiteral("[^/]+");
        from = match.capturedEnd();
    }
    pattern += QRegularExpression::escape(rest.mid(from));
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern));
}

// Every file under the folder, links included, not followed.
QStringList filesUnder(const QString& folder)
{
    QStringList files;
    QDirIterator walk(folder, QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    while (walk.hasNext())
        files << walk.next();
    return files;
}

class WBFilesTableProgramTest : public testing::Test
{
protected:
    void SetUp() override
    {
        home.setVariable("TMPDIR", home.file(QStringLiteral("tmp")));
        ASSERT_TRUE(QDir().mkpath(home.file(QStringLiteral("tmp"))));
        // No waking: the test environment has no polkit agent to ask.
        ASSERT_TRUE(WBWriteSettings(home, {{QStringLiteral("wakeFromSleep"), false}}));
    }
    void TearDown() override
    {
        if (HasFailure())
            WBPrintLog(home);
    }

    WBTestHome home;
    WBProgramRun run;
};

} // namespace

TEST_F(WBFilesTableProgramTest, TheTableNamesEveryFileTheProgramKeepsAndOnlyPathsItUses)
{
    const QList<Row> rows = filesTable();
    ASSERT_FALSE(rows.isEmpty()) << "the README has no files table";
    const QList<std::pair<QString, QString>> roots = {
        {QStringLiteral("$XDG_CONFIG_HOME"), home.file(QStringLiteral(".config"))},
        {QStringLiteral("$XDG_DATA_HOME"), home.file(QStringLiteral(".local/share"))},
        {QStringLiteral("$XDG_STATE_HOME"), home.file(QStringLiteral(".local/state"))},
        {QStringLiteral("$XDG_MUSIC_DIR"), home.file(QStringLiteral("Music"))},
        {QStringLiteral("$TMPDIR"), home.file(QStringLiteral("tmp"))},
        {QStringLiteral("~"), home.path()}};
    QList<QList<QRegularExpression>> patterns;
    for (const Row& row : rows) {
        EXPECT_FALSE(row.paths.isEmpty())
            << "the row \"" << row.what.toStdString() << "\" gives no path";
        QList<QRegularExpression> own;
        for (const QString& path : row.paths) {
            own << patternOf(path, roots);
            EXPECT_FALSE(own.last().pattern().isEmpty())
                << path.toStdString() << " starts from a folder the table does not explain";
        }
        patterns << own;
    }
    const auto rowOf = [&](const QString& path) {
        for (qsizetype index = 0; index < patterns.size(); ++index)
            for (const QRegularExpression& pattern : patterns[index])
                if (!pattern.pattern().isEmpty() && pattern.match(path).hasMatch())
                    return index;
        return qsizetype(-1);
    };

    // A run that keeps what it can without a desktop's help: a take, its reminder (and the
    // reminder's copy of it) and a note of it.
    ASSERT_TRUE(run.start());
    const QString recorder = WBProgramRun::waitForWindow(QStringLiteral("^Warblet$"));
    ASSERT_FALSE(recorder.isEmpty());
    const QString take = WBRecordTake(run, 1.0);
    ASSERT_FALSE(take.isEmpty());
    const QString support = home.file(QStringLiteral(".local/share/Warblet"));
    ASSERT_TRUE(WBProgramRun::key(recorder, QStringLiteral("ctrl+alt+1")));
    const QString sheet = WBProgramRun::waitForWindow(QStringLiteral("^Remind$"));
    ASSERT_FALSE(sheet.isEmpty());
    ASSERT_TRUE(WBProgramRun::key(sheet, QStringLiteral("Return")));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !QDir(support).entryList({QStringLiteral("*.mov")}, QDir::Files).isEmpty(); },
        WBProgramRun::kReactionMs));
    ASSERT_TRUE(WBProgramRun::key(recorder, QStringLiteral("ctrl+alt+2")));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return QFileInfo::exists(home.file(QStringLiteral("Music/Warblet/Recording.mov"))); },
        WBProgramRun::kReactionMs));
    ASSERT_TRUE(run.quit());

    // Every file of the run is one of a row. Caches are the libraries' own (fonts, Qt).
    QStringList used;
    for (const QString& file : filesUnder(home.path())) {
        EXPECT_GE(rowOf(file), 0) << "no row of the files table names "
                                  << QDir(home.path()).relativeFilePath(file).toStdString();
        used << file;
    }

    // What the program keeps only at other times, where its own code puts it.
    used << WBUserDefaults::standardUserDefaults().filePath() << WBMenuBarMode::userInfoPlistPath()
         << WBMainLogFilePath()
         << WBCrashLogWriter::folder() + QLatin1Char('/') +
                WBCrashLogWriter::fileName(WBBundle::executable())
         << home.file(QStringLiteral("%1/%2").arg(QLatin1String(WBWakeInstaller::kDataFolder),
                                                  QLatin1String(WBWakeInstaller::kInstalledName)))
         << QStringLiteral(WB_WAKE_STATE_FOLDER "/") + QLatin1String(WBWakeStateFolder::kListName);
    const QString autostartFolder = home.file(QStringLiteral(".config/autostart"));
    ASSERT_FALSE(QFileInfo::exists(autostartFolder));
    ASSERT_TRUE(WBAutostart().enable(home.file(QStringLiteral("bin/warblet-helper"))));
    used << filesUnder(autostartFolder);

    // Every row names a path the program uses.
    QList<bool> named(rows.size(), false);
    for (const QString& path : used)
        if (const qsizetype index = rowOf(path); index >= 0)
            named[index] = true;
    for (qsizetype index = 0; index < rows.size(); ++index)
        EXPECT_TRUE(named[index]) << "the row \"" << rows[index].what.toStdString()
                                  << "\" names no path the program uses: "
                                  << rows[index].paths.join(QLatin1String(", ")).toStdString();
}
