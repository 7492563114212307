#pragma once

#include <QDBusAbstractAdaptor>
#include <QString>

class WBScriptingTarget;

// The org.warblet.Warblet interface: its methods and read-only properties, answered by the target.
class WBScriptingAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.warblet.Warblet")
    Q_PROPERTY(QString currentFilepath READ currentFilepath)
    Q_PROPERTY(QString currentFileURL READ currentFileURL)
    Q_PROPERTY(QString currentFile READ currentFile)

public:
    WBScriptingAdaptor(QObject* parent, WBScriptingTarget& target);

    QString currentFilepath() const;
    QString currentFileURL() const;
    QString currentFile() const;

public slots:
    void StartOrStopRecording();
    void PlayOrPause();
    // Answers first; the quit, without the pending-reminders warning, follows from the event loop.
    void Quit();
    void Activate();
    void OpenURL(const QString& url);

private:
    WBScriptingTarget& mTarget;
};
