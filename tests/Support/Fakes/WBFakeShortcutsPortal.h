#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QList>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <map>
#include <memory>

class WBFakePortalRequest;
class WBFakePortalSession;

// One element of the portal's a(sa{sv}) shortcut lists.
struct WBFakePortalShortcut
{
    QString id;
    QVariantMap properties;
};
using WBFakePortalShortcutList = QList<WBFakePortalShortcut>;
Q_DECLARE_METATYPE(WBFakePortalShortcut)

// A stand-in for xdg-desktop-portal's GlobalShortcuts on a test bus, following its documented
// interface: it owns org.freedesktop.portal.Desktop with the object
// /org/freedesktop/portal/desktop; each call's Request lives at
// .../request/SENDER/TOKEN (the caller's unique name without ':' and with '_' for '.', and its
// handle_token) and answers with Response after the method has returned; sessions live at
// .../session/SENDER/TOKEN and belong to their caller; a session binds once; Activated and
// Deactivated go to the owner of each session that bound the id. The desktop's part (what the
// user answers, the trigger it assigns) is scripted by the test. What happens is written to
// events.
class WBFakeShortcutsPortal : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.GlobalShortcuts")
    Q_PROPERTY(uint version READ version)

public:
    // What the desktop answers a BindShortcuts: the Request's response code (0 bound,
    // 1 cancelled by the user, 2 refused) and the trigger it assigns; an empty trigger keeps
    // each shortcut's preferred one. The trigger_description is made of the assigned trigger.
    struct BindAnswer
    {
        uint response = 0;
        QString trigger;
    };

    // Without GlobalShortcuts the portal still owns its name and object, as the portal of a
    // desktop whose backend has no global shortcuts does.
    explicit WBFakeShortcutsPortal(QDBusConnection bus, bool offersGlobalShortcuts = true);
    ~WBFakeShortcutsPortal() override;

    bool isRegistered() const { return mRegistered; }
    uint version() const { return 1; }

    // The desktop's part.
    void setBindAnswer(const BindAnswer& answer) { mBindAnswer = answer; }
    // Held answers wait until answerHeld(), as a desktop waits for the user.
    void setAnswersHeld(bool held) { mAnswersHeld = held; }
    // Sends the first held answer; false when none waits.
    bool answerHeld();
    int heldAnswers() const { return int(mHeld.size()); }
    // Presses and releases the shortcut with the id: Activated, or Deactivated, to the owner
    // of each open session that bound it. The number of sessions reached.
    int activate(const QString& shortcutId);
    int deactivate(const QString& shortcutId);
    // The desktop ends every session (Session::Closed).
    void closeAllSessions();

    // The open sessions, and the preferred triggers of the shortcuts bound in them, by id.
    int openSessions() const { return int(mSessions.size()); }
    QMap<QString, QString> boundTriggers() const;

    // "CreateSession <session path>", "BindShortcuts <session path> <id> <preferred trigger>
    // <description>", "Response <code> <request path>", "Request closed <path>",
    // "Session closed <path>" (by its owner), "Session ended <path>" (by the desktop).
    QStringList events;

public slots:
    // The list is spelled out: the bus looks the argument's type up by the name written here.
    QDBusObjectPath CreateSession(const QVariantMap& options);
    QDBusObjectPath BindShortcuts(const QDBusObjectPath& session,
                                  const QList<WBFakePortalShortcut>& shortcuts,
                                  const QString& parentWindow, const QVariantMap& options);
    QDBusObjectPath ListShortcuts(const QDBusObjectPath& session, const QVariantMap& options);

private slots:
    void p_nameOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);

signals:
    // Declared for introspection; the fake sends them to the sessions' owners only.
    void Activated(const QDBusObjectPath& session, const QString& shortcutId, qulonglong timestamp,
                   const QVariantMap& options);
    void Deactivated(const QDBusObjectPath& session, const QString& shortcutId,
                     qulonglong timestamp, const QVariantMap& options);

private:
    friend class WBFakePortalRequest;
    friend class WBFakePortalSession;

    struct Bound
    {
        QString id;
        QString trigger;
        QString description;
    };
    struct Session
    {
        QString owner;
        QString path;
        bool bindAttempted = false;
        QList<Bound> shortcuts;
        std::unique_ptr<WBFakePortalSession> object;
    };

    // The caller's request path for its token (made up when it gave none); empty when the
    // token is not a valid path element, after replying with an error.
    QString p_requestPath(const QVariantMap& options);
    // Exports the request and sends its Response once the reply is out (or when released).
    void p_answer(const QString& requestPath, const QString& owner, uint response,
                  const QVariantMap& results, bool hold = false, std::function<void()> onSent = {});
    void p_sendResponse(const QString& requestPath);
    // Close called by the caller on a request or session; only its owner may.
    void p_requestClosed(const QString& path, const QString& caller);
    void p_sessionClosed(const QString& path, const QString& caller);
    void p_signalShortcut(const QString& name, const QString& shortcutId, int* reached);
    QString p_sender() const;

    QDBusConnection mBus;
    // The portal's object when it offers no global shortcuts.
    QObject mWithoutShortcuts;
    bool mRegistered = false;
    bool mOffers = true;
    BindAnswer mBindAnswer;
    bool mAnswersHeld = false;
    QList<QString> mHeld;
    struct Pending
    {
        QString owner;
        uint response = 0;
        QVariantMap results;
        std::function<void()> onSent;
        std::unique_ptr<WBFakePortalRequest> object;
    };
    std::map<QString, Pending> mRequests;
    std::map<QString, Session> mSessions;
    int mTokens = 0;
};

// The Request object of one call: Close ends it without a Response.
class WBFakePortalRequest : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Request")

public:
    WBFakePortalRequest(WBFakeShortcutsPortal* portal, const QString& path)
        : mPortal(portal), mPath(path)
    {
    }

public slots:
    void Close() { mPortal->p_requestClosed(mPath, message().service()); }

signals:
    void Response(uint response, const QVariantMap& results);

private:
    WBFakeShortcutsPortal* mPortal;
    QString mPath;
};

// The Session object: Close ends the session and its shortcuts.
class WBFakePortalSession : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Session")
    Q_PROPERTY(uint version READ version)

public:
    WBFakePortalSession(WBFakeShortcutsPortal* portal, const QString& path)
        : mPortal(portal), mPath(path)
    {
    }
    uint version() const { return 1; }

public slots:
    void Close() { mPortal->p_sessionClosed(mPath, message().service()); }

signals:
    void Closed(const QVariantMap& details);

private:
    WBFakeShortcutsPortal* mPortal;
    QString mPath;
};
