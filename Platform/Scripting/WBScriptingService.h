#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QString>

class WBScriptingTarget;

// Exports the application's scripting interface on the session bus under the bundle identifier;
// the exported object, it holds the context of the call being answered.
class WBScriptingService : public QObject, public QDBusContext
{
    Q_OBJECT

public:
    enum class Registration
    {
        Registered,
        NameTaken,
        NoBus
    };

    static QString serviceName();   // org.warblet.Warblet
    static QString objectPath();    // /org/warblet/Warblet
    static QString interfaceName(); // org.warblet.Warblet
    // The error of a command refused while the program is launching.
    static QString launchingErrorName(); // org.warblet.Warblet.Error.Launching

    explicit WBScriptingService(WBScriptingTarget& target, QObject* parent = nullptr);
    ~WBScriptingService() override;

    // Exports the object, then claims the name. NameTaken means another instance of this user
    // runs (nothing stays exported); NoBus means there is no session bus to export on.
    Registration registerOnBus(const QDBusConnection& bus = QDBusConnection::sessionBus());

private:
    void unregister();

    QDBusConnection mBus;
    bool mObjectRegistered = false;
    bool mServiceRegistered = false;
};
