#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Starting at login through XDG autostart entries. The launcher's entry
// (<launcher identifier>.desktop in the user's autostart folder) is written and removed here;
// an entry under the application's identifier or the launcher's counts as on, including one
// of the system's autostart folders that no user entry hides.
class WBAutostart
{
public:
    // What went wrong, in the user's words: the file or folder and the system's reason.
    struct Error
    {
        int code = 0; // the errno value
        QString path; // the entry or folder that could not be used
        QString text; // a sentence that names both
    };
    struct State
    {
        bool on = false;
        QString entryFile; // the entry that is on
        QString program;   // the program its Exec starts
    };

    // $XDG_CONFIG_HOME/autostart and the autostart folders of $XDG_CONFIG_DIRS.
    WBAutostart();
    WBAutostart(const QString& userFolder, const QStringList& systemFolders);

    // Whether an entry is on. False, with the error, when an entry cannot be read.
    bool read(State* state, Error* error = nullptr) const;
    // Writes the launcher's entry, started as the program at that absolute path, in place of
    // any entry that is on.
    bool enable(const QString& helperPath, Error* error = nullptr);
    // Removes the user's entries under both identifiers and hides those of the system.
    bool disable(Error* error = nullptr);

    // An Exec value that starts the arguments, quoted as the Desktop Entry Specification asks.
    static QString execValue(const QStringList& arguments);
    // The arguments of an Exec value by the Desktop Entry Specification's quoting rules; none
    // when its quoting is broken.
    static std::optional<QStringList> execArguments(const QString& value);

private:
    QString userFile(const QString& identifier) const;
    QString systemFile(const QString& identifier) const;
    // False when the user's autostart folder is there but is no folder.
    bool checkUserFolder(Error* error) const;
    bool makeUserFolder(Error* error) const;

    QString mUserFolder;
    QStringList mSystemFolders;
};
