#pragma once

#include <QObject>

class WBUserDefaults;

// Tells the user, once per run, that the settings cannot be kept (their file cannot be read, or
// cannot be written), and writes every such problem to the log.
class WBSettingsWarning : public QObject
{
    Q_OBJECT

public:
    explicit WBSettingsWarning(WBUserDefaults& defaults, QObject* parent = nullptr);

    // Reports a problem found while the settings were read; later write failures are reported
    // as they happen. Called once the log is open and the interface is up.
    void start();
    bool hasWarned() const { return mWarned; }

private:
    void p_report();

    WBUserDefaults& mDefaults;
    bool mWarned = false;
};
