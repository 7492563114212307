#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusContext>
#include <QString>

class WBScriptingTarget;

// The org.warblet.Warblet interface: its methods and read-only properties, answered by the target.
// A method that acts, refused by the target, answers the target's reason as an error through the
// context of the call (which the bus gives the adaptor's parent).
class WBScriptingAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.warblet.Warblet")
    Q_PROPERTY(QString currentFilepath READ currentFilepath)
    Q_PROPERTY(QString currentFileURL READ currentFileURL)
    Q_PROPERTY(QString currentFile READ currentFile)

public:
    WBScriptingAdaptor(QObject* parent, const QDBusContext& context, WBScriptingTarget& target);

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
    // Answers the target's refusal, if any, as the call's error; true when refused.
    bool p_refused();

    const QDBusContext& mContext;
    WBScriptingTarget& mTarget;
};
