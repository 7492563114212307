/*
 * Checks how sounds are listed and how a name is turned into a path, against the installed
 * freedesktop theme and a folder made for the test. Calls without a folder argument go to the
 * installed theme, so that package has to be present.
 */
#include "WBSoundTheme.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kTheme = QStringLiteral("/usr/share/sounds/freedesktop/stereo");

TEST(WBSoundTheme, ListsTheInstalledThemesSoundsByNameSorted)
{
    const QStringList names = WBSoundTheme::soundNames();
    // The folder is read separately here, so the count holds for whatever version of the theme is
    // installed.
    const QStringList files = QDir(kTheme).entryList({QStringLiteral("*.oga")}, QDir::Files);
    ASSERT_FALSE(files.isEmpty()) << "sound-theme-freedesktop is not installed";
    EXPECT_EQ(names.size(), files.size());
    for (const QString& name : {QStringLiteral("alarm-clock-elapsed"), QStringLiteral("bell"),
                                QStringLiteral("complete"), QStringLiteral("dialog-warning")})
        EXPECT_TRUE(names.contains(name)) << name.toStdString();
    // Sorting has to happen after the suffix is cut off. With it, "message-new-instant.oga" would
    // come before "message.oga", as a hyphen sorts before a dot.
    EXPECT_LT(names.indexOf(QStringLiteral("message")),
              names.indexOf(QStringLiteral("message-new-instant")));
    QStringList sorted = names;
    sorted.sort(Qt::CaseInsensitive);
    // Joined into one string, a failure prints both orders in full.
    EXPECT_EQ(names.join(QLatin1Char(' ')).toStdString(),
              sorted.join(QLatin1Char(' ')).toStdString());
    for (const QString& name : names) {
        EXPECT_FALSE(name.endsWith(QStringLiteral(".oga"))) << name.toStdString();
        EXPECT_EQ(WBSoundTheme::pathForSound(name),
                  kTheme + QLatin1Char('/') + name + QStringLiteral(".oga"));
    }
}

TEST(WBSoundTheme, FindsOnlySoundsOfTheFolderByName)
{
    QTemporaryDir folder;
    for (const char* name : {"b.oga", "A.oga", "c.wav", "notes.txt"}) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // A folder whose name fits the pattern is still no sound.
    QDir(folder.path()).mkdir(QStringLiteral("d.oga"));
    EXPECT_EQ(WBSoundTheme::soundNames(folder.path()).join(QLatin1Char(' ')).toStdString(), "A b");
    EXPECT_EQ(WBSoundTheme::pathForSound(QStringLiteral("b"), folder.path()),
              folder.filePath(QStringLiteral("b.oga")));

    // An empty path means that no sound is found.
    struct Case
    {
        QString name;
        QString path;
    };
    // "Hero" is no file of the theme but a title mapped to one. "../stereo/bell" would reach an
    // existing file if it were just joined to the folder, so it must be turned down as a name.
    for (const Case& c :
         {Case{QStringLiteral("Hero"), kTheme + QStringLiteral("/alarm-clock-elapsed.oga")},
          Case{QStringLiteral("No Beep"), QString()}, Case{QStringLiteral("d"), QString()},
          Case{QString(), QString()}, Case{QStringLiteral("../stereo/bell"), QString()},
          Case{kTheme + QStringLiteral("/bell"), QString()}})
        EXPECT_EQ(WBSoundTheme::pathForSound(c.name), c.path) << c.name.toStdString();
    EXPECT_EQ(WBSoundTheme::pathForSound(QStringLiteral("d"), folder.path()), QString());
}

} // namespace
