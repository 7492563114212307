#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

class WBActionHandler;
class WBCurrentFile;
class WBLibrary;

// What the handlers work with, handed to each by the actions controller.
struct WBActionServices
{
    // The library store, for the handlers that file the recording.
    WBLibrary* library = nullptr;
    // The current recording, set to the file acted on for the length of a script run.
    WBCurrentFile* currentFile = nullptr;
};

// What a handler class offers without an instance: its name, key, title and sheet flag, its
// registration, and a new instance for one performance.
struct WBActionHandlerClass
{
    QString className;
    std::function<QString()> actionKey;
    std::function<QString()> displayName;
    std::function<bool()> hasCustomView;
    std::function<void()> registerAction;
    std::function<std::unique_ptr<WBActionHandler>(const WBActionServices&)> create;

    template <class T> static const WBActionHandlerClass& of()
    {
        static const WBActionHandlerClass handlerClass{QString::fromLatin1(T::kClassName),
                                                       [] { return T::actionKey(); },
                                                       [] { return T::displayName(); },
                                                       [] { return T::hasCustomView(); },
                                                       [] { T::registerAction(); },
                                                       [](const WBActionServices& services) {
                                                           return std::unique_ptr<WBActionHandler>(
                                                               new T(services));
                                                       }};
        return handlerClass;
    }
};

// Base of the action handlers: one instance performs one action on the file of its input
// ("path" always, "note" on a note, "scriptURL" for a script that resolves) and then posts
// kWBDidEndPerformingActionNotification once. A handler that shows a sheet keeps itself alive
// (keepAliveUntilDone) until the sheet ends. Also the registry from handler keys to classes.
class WBActionHandler : public QObject
{
    Q_OBJECT

public:
    static const QString kWBDidEndPerformingActionNotification;
    static const QString kPathKey;      // "path"
    static const QString kNoteKey;      // "note"
    static const QString kScriptURLKey; // "scriptURL"
    static constexpr const char* kClassName = "WBActionHandler";
    // The class the stored Remind actions name; it is added from above the actions.
    static const QString kRemindHandlerClassName;

    explicit WBActionHandler(const WBActionServices& services = {}) : mServices(services) {}
    ~WBActionHandler() override = default;

    // The registry, filled with the Mail, Remind (when its class was added) and custom-script
    // handlers on first use.
    static std::unique_ptr<WBActionHandler> actionWithKey(const QString& key,
                                                          const WBActionServices& services = {});
    static void registerActionClass(const WBActionHandlerClass& handlerClass, const QString& key);
    static QList<const WBActionHandlerClass*> registeredActions();
    static QString displayNameWithKey(const QString& key);
    static QString actionKeyWithName(const QString& name);

    // The handler class of that class name; null for a name no handler has.
    static const WBActionHandlerClass* classNamed(const QString& className);
    // Adds a handler class made above the actions, whose create may capture what its handlers
    // need; it replaces an added class of the same name. The Remind class added before the
    // registry's first use is registered there in its place; added later, it is registered at
    // once.
    static const WBActionHandlerClass& addHandlerClass(const WBActionHandlerClass& handlerClass);

    static bool hasCustomView() { return false; }
    // Abstract: raise a programming error.
    static void registerAction();
    static QString actionKey();
    static QString displayName();
    virtual void performAction(const QVariantMap& userInfo);

    // Whether the handler outlives performAction (a sheet is open); it deletes itself later.
    bool isKeptAlive() const { return mKeptAlive; }

protected:
    const WBActionServices& services() const { return mServices; }
    void keepAliveUntilDone() { mKeptAlive = true; }
    // Ends a kept-alive performance: the handler goes at the next event pass.
    void releaseSelf();
    static void postDidEndPerformingAction();

private:
    static bool isRegistryInitialized();

    WBActionServices mServices;
    bool mKeptAlive = false;
};
