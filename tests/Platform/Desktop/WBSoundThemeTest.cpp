/*
 * Checks how installed sound files become names, readable titles and stored settings. A name is a
 * file name without .oga, a title is made from the name, and soundForSetting leads from a title or
 * an older stored name back to a name, or to an empty string when there is nothing to play. The
 * first tests use the freedesktop theme installed on the machine; the last one passes a temporary
 * folder to the same functions to show which entries count.
 */
#include "WBSoundTheme.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kTheme = QStringLiteral("/usr/share/sounds/freedesktop/stereo");

TEST(WBSoundTheme, ListsEveryInstalledSoundByNameSortedWithATitleThatMapsBack)
{
    const QStringList names = WBSoundTheme::soundNames();
    const QStringList files = QDir(kTheme).entryList({QStringLiteral("*.oga")}, QDir::Files);
    // With no files at all the size check and the loop below would pass without testing anything.
    ASSERT_FALSE(files.isEmpty()) << "sound-theme-freedesktop is not installed";
    // Every sound of the theme is offered, none left out.
    EXPECT_EQ(names.size(), files.size());
    // Sorting must work on names without their suffix: '-' comes before '.' in ASCII, so by file
    // name "message-new-instant.oga" would come ahead of "message.oga".
    EXPECT_LT(names.indexOf(QStringLiteral("message")),
              names.indexOf(QStringLiteral("message-new-instant")));
    QStringList sorted = names;
    sorted.sort(Qt::CaseInsensitive);
    EXPECT_EQ(names.join(QLatin1Char(' ')).toStdString(),
              sorted.join(QLatin1Char(' ')).toStdString());

    const QStringList titles = WBSoundTheme::soundTitles();
    // Stops the test on a difference, since the loop uses one index for both lists.
    ASSERT_EQ(titles.size(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        EXPECT_FALSE(names[i].endsWith(QStringLiteral(".oga"))) << names[i].toStdString();
        // Each title is read by a person and stands for its own sound only.
        EXPECT_FALSE(titles[i].contains(QLatin1Char('-'))) << titles[i].toStdString();
        EXPECT_TRUE(titles[i].at(0).isUpper()) << titles[i].toStdString();
        EXPECT_EQ(titles.count(titles[i]), 1) << titles[i].toStdString();
        EXPECT_EQ(WBSoundTheme::soundForSetting(titles[i]), names[i]) << titles[i].toStdString();
    }
}

// Both '-' and '_' part words, and empty parts are dropped: "x--y" gives "X Y" with a single
// space.
TEST(WBSoundTheme, TitlesAreTheWordsOfTheNameEachBegunWithACapital)
{
    const struct
    {
        const char* name;
        const char* title;
    } cases[] = {
        {"alarm-clock-elapsed", "Alarm Clock Elapsed"},
        {"bell", "Bell"},
        {"audio-channel-front-left", "Audio Channel Front Left"},
        {"message-new-instant", "Message New Instant"},
        {"power-unplug", "Power Unplug"},
        {"dialog_warning", "Dialog Warning"},
        {"x--y", "X Y"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WBSoundTheme::titleForSound(QString::fromLatin1(c.name)).toStdString(), c.title);
}

// Matching keeps case: "Bell" is a title and "bell" a name, while "BELL" is neither. "Hero" is no
// sound of the theme but still leads to alarm-clock-elapsed.
TEST(WBSoundTheme, ASettingStandsForTheSoundOfItsTitleOrOfAnEarlierVersionsName)
{
    const struct
    {
        const char* setting;
        const char* sound;
    } cases[] = {
        // Titles, as the General pane stores them.
        {"Alarm Clock Elapsed", "alarm-clock-elapsed"},
        {"Bell", "bell"},
        {"Message New Instant", "message-new-instant"},
        {"Audio Channel Front Left", "audio-channel-front-left"},
        // Names, as earlier versions stored them, and their first registered default.
        {"bell", "bell"},
        {"power-unplug", "power-unplug"},
        {"Hero", "alarm-clock-elapsed"},
        // Nothing to play.
        {"No Beep", ""},
        {"None", ""},
        {"", ""},
        {"Basso", ""},
        {"bell.oga", ""},
        {"BELL", ""},
        // Never a path.
        {"../stereo/bell", ""},
        {"/usr/share/sounds/freedesktop/stereo/bell", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WBSoundTheme::soundForSetting(QString::fromLatin1(c.setting)).toStdString(),
                  c.sound)
            << c.setting;
}

TEST(WBSoundTheme, OnlyTheFoldersOwnSoundsCount)
{
    QTemporaryDir folder;
    // Created with b first, so the order "A b" below does not follow the order of creation. The
    // files stay empty: listing goes by name and kind, not by content.
    for (const char* name : {"b.oga", "A.oga", "c.wav", "notes.txt"}) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // A folder with the right suffix, which must not be taken for a sound.
    QDir(folder.path()).mkdir(QStringLiteral("d.oga"));
    EXPECT_EQ(WBSoundTheme::soundNames(folder.path()).join(QLatin1Char(' ')).toStdString(), "A b");
    EXPECT_EQ(WBSoundTheme::soundTitles(folder.path()).join(QLatin1Char(' ')).toStdString(), "A B");
    EXPECT_EQ(WBSoundTheme::soundForSetting(QStringLiteral("B"), folder.path()), "b");
    // "c" has another suffix and "d" is a folder. "Hero" and "Bell" lead to sounds in the
    // installed theme, but this folder holds neither, so the lookup must stay within the folder it
    // was given.
    for (const char* setting : {"c", "d", "Hero", "Bell"})
        EXPECT_EQ(WBSoundTheme::soundForSetting(QString::fromLatin1(setting), folder.path()),
                  QString())
            << setting;
}

} // namespace
