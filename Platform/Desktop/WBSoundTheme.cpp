/*
 * Lists a folder's sounds, turns their names into titles, and finds the sound a stored setting
 * means. The way back from a title has no inverse function: it builds the title of each name and
 * compares.
 */
#include "WBSoundTheme.h"

#include <QDir>
#include <QRegularExpression>

namespace WBSoundTheme {

namespace {

const QString kExtension = QStringLiteral(".oga");

} // namespace

QStringList soundNames(const QString& folder)
{
    QStringList names = QDir(folder).entryList({QLatin1Char('*') + kExtension}, QDir::Files);
    for (QString& name : names)
        name.chop(kExtension.size());
    // Sorted without the extension: "message" comes before "message-new-instant".
    names.sort(Qt::CaseInsensitive);
    return names;
}

QString titleForSound(const QString& name)
{
    QStringList words =
        name.split(QRegularExpression(QStringLiteral("[-_ ]+")), Qt::SkipEmptyParts);
    // Taking the first character is allowed because the split skips empty parts: "message--new"
    // gives "message" and "new", with nothing between.
    for (QString& word : words)
        word[0] = word[0].toUpper();
    return words.join(QLatin1Char(' '));
}

QStringList soundTitles(const QString& folder)
{
    QStringList titles;
    for (const QString& name : soundNames(folder))
        titles << titleForSound(name);
    return titles;
}

QString soundForSetting(const QString& setting, const QString& folder)
{
    if (setting.isEmpty())
        return {};
    const QStringList names = soundNames(folder);
    // Titles go before plain names. Names such as "a-b" and "a_b" share the title "A B"; the first
    // in sorted order wins.
    for (const QString& name : names)
        if (titleForSound(name) == setting)
            return name;
    if (names.contains(setting))
        return setting;
    const QString hero = QStringLiteral("alarm-clock-elapsed");
    if (setting == QStringLiteral("Hero") && names.contains(hero))
        return hero;
    return {};
}

} // namespace WBSoundTheme
