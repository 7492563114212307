/*
 * Serves the global shortcuts portal on a bus, with an object for each open request and each
 * session. A method returns the path of a request, and p_sendResponse() sends its result later,
 * from the event loop or when the test calls answerHeld(). mRequests and mSessions are keyed by
 * object path, and each entry keeps the bus name of its owner, the only client that may use or
 * close it. Shortcuts count as bound once a granted Response goes out; from then on activate() and
 * deactivate() signal them to the owner.
 */
#include "WBFakeShortcutsPortal.h"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDateTime>
#include <QMetaObject>

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
constexpr QDBusConnection::RegisterOptions kExport = QDBusConnection::ExportAllSlots |
                                                     QDBusConnection::ExportAllSignals |
                                                     QDBusConnection::ExportAllProperties;

// Letters, digits and '_': what an object path element may hold.
bool isPathElement(const QString& token)
{
    if (token.isEmpty())
        return false;
    // isLetterOrNumber() also takes letters beyond ASCII, such as an accented e, which the limit
    // of 128 keeps out.
    for (const QChar c : token)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('_'))
            return false;
    return true;
}

// ":1.42" as a path element: "1_42".
QString senderElement(const QString& uniqueName)
{
    return uniqueName.mid(1).replace(QLatin1Char('.'), QLatin1Char('_'));
}

} // namespace

// A structure of a string and a map, (sa{sv}) on the bus; operator>> must read the fields in this
// same order.
QDBusArgument& operator<<(QDBusArgument& argument, const WBFakePortalShortcut& shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, WBFakePortalShortcut& shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

WBFakeShortcutsPortal::WBFakeShortcutsPortal(QDBusConnection bus, bool offersGlobalShortcuts)
    : mBus(std::move(bus)), mOffers(offersGlobalShortcuts)
{
    // QtDBus must know both types before the object is exported, or it could not convert the
    // shortcut list of BindShortcuts().
    qDBusRegisterMetaType<WBFakePortalShortcut>();
    qDBusRegisterMetaType<WBFakePortalShortcutList>();
    // A client that leaves the bus ends its sessions.
    mBus.connect(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                 QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameOwnerChanged"), this,
                 SLOT(p_nameOwnerChanged(QString, QString, QString)));
    // A portal without global shortcuts still takes the path and the service name, so a client
    // meets a running portal; only the object behind the path differs.
    if (mOffers)
        mRegistered = mBus.registerObject(kPath, this, kExport);
    else
        mRegistered = mBus.registerObject(kPath, &mWithoutShortcuts, kExport);
    // The name is claimed last, and only with the object in place, so whoever sees it can call at
    // once.
    mRegistered = mRegistered && mBus.registerService(kService);
}

WBFakeShortcutsPortal::~WBFakeShortcutsPortal()
{
    // The name goes first, so that clients see the portal leave before its objects disappear one
    // by one.
    mBus.unregisterService(kService);
    for (const auto& [path, request] : mRequests)
        mBus.unregisterObject(path);
    for (const auto& [path, session] : mSessions)
        mBus.unregisterObject(path);
    mBus.unregisterObject(kPath);
}

QString WBFakeShortcutsPortal::p_sender() const
{
    // message() is valid only while a call from the bus is being handled, which is why p_answer()
    // is given the owner and stores it for later.
    return message().service();
}

// An empty result means that the error reply has already been sent and the calling method only has
// to return.
QString WBFakeShortcutsPortal::p_requestPath(const QVariantMap& options)
{
    QString token = options.value(QStringLiteral("handle_token")).toString();
    if (token.isEmpty())
        token = QStringLiteral("t%1").arg(++mTokens);
    // A call from ":1.42" with the token "abc" gives
    // /org/freedesktop/portal/desktop/request/1_42/abc. With the sender in the path, two clients
    // may use the same token.
    const QString path =
        QStringLiteral("%1/request/%2/%3").arg(kPath, senderElement(p_sender()), token);
    // A token is taken only while its request is open; once that is answered or closed, the client
    // may use it again.
    if (!isPathElement(token) || mRequests.count(path)) {
        sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("Invalid handle_token"));
        return QString();
    }
    return path;
}

QDBusObjectPath WBFakeShortcutsPortal::CreateSession(const QVariantMap& options)
{
    const QString requestPath = p_requestPath(options);
    if (requestPath.isEmpty())
        return {};
    // Without a token of the client's own, the number comes from the counter that the request
    // tokens share.
    QString token = options.value(QStringLiteral("session_handle_token")).toString();
    if (token.isEmpty())
        token = QStringLiteral("s%1").arg(++mTokens);
    const QString owner = p_sender();
    const QString path = QStringLiteral("%1/session/%2/%3").arg(kPath, senderElement(owner), token);
    if (!isPathElement(token) || mSessions.count(path)) {
        sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("Invalid session_handle_token"));
        return {};
    }
    Session& session = mSessions[path];
    session.owner = owner;
    session.path = path;
    session.object = std::make_unique<WBFakePortalSession>(this, path);
    mBus.registerObject(path, session.object.get(), kExport);
    events << QStringLiteral("CreateSession ") + path;
    // The session is stored and exported before its handle is sent, so the client can bind as soon
    // as it learns the path.
    p_answer(requestPath, owner, 0,
             {{QStringLiteral("session_handle"), QVariant::fromValue(QDBusObjectPath(path))}});
    // This is the request's path; the session's own path reaches the client only in the Response.
    return QDBusObjectPath(requestPath);
}

QDBusObjectPath WBFakeShortcutsPortal::BindShortcuts(const QDBusObjectPath& sessionHandle,
                                                     const QList<WBFakePortalShortcut>& shortcuts,
                                                     const QString&, const QVariantMap& options)
{
    const QString requestPath = p_requestPath(options);
    if (requestPath.isEmpty())
        return {};
    const QString owner = p_sender();
    const auto found = mSessions.find(sessionHandle.path());
    // Another client's session gets the same error as one that does not exist.
    if (found == mSessions.end() || found->second.owner != owner) {
        sendErrorReply(QDBusError::AccessDenied, QStringLiteral("Invalid session"));
        return {};
    }
    // All ids are checked before bindAttempted is set, so a call refused here does not use up the
    // session's one attempt.
    for (const WBFakePortalShortcut& shortcut : shortcuts)
        if (shortcut.id.isEmpty()) {
            sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("Unexpected empty shortcut id"));
            return {};
        }
    Session& session = found->second;
    // An application may attempt to bind the shortcuts of a session once.
    if (session.bindAttempted) {
        // A repeated bind is no D-Bus error: the call succeeds, and its request ends with response
        // 2 and no results.
        p_answer(requestPath, owner, 2, {});
        return QDBusObjectPath(requestPath);
    }
    // Set whatever the answer will be, so a bind that the desktop turns down cannot be repeated in
    // this session either.
    session.bindAttempted = true;
    QList<Bound> bound;
    WBFakePortalShortcutList described;
    for (const WBFakePortalShortcut& shortcut : shortcuts) {
        const QString preferred =
            shortcut.properties.value(QStringLiteral("preferred_trigger")).toString();
        const QString description =
            shortcut.properties.value(QStringLiteral("description")).toString();
        events << QStringLiteral("BindShortcuts %1 %2 %3 %4")
                      .arg(session.path, shortcut.id, preferred, description);
        // A scripted trigger replaces the client's wish: if it prefers "CTRL+a" and the test set
        // "ALT+b", "ALT+b" is bound and described, while the event above shows "CTRL+a".
        const QString trigger = mBindAnswer.trigger.isEmpty() ? preferred : mBindAnswer.trigger;
        bound << Bound{shortcut.id, trigger, description};
        described << WBFakePortalShortcut{shortcut.id,
                                          {{QStringLiteral("description"), description},
                                           {QStringLiteral("trigger_description"), trigger}}};
    }
    QVariantMap results;
    // Any response other than 0 goes out with an empty result map.
    if (mBindAnswer.response == 0)
        results.insert(QStringLiteral("shortcuts"), QVariant::fromValue(described));
    // Copied for the callback, because a held answer may be sent after the session has gone or the
    // test has set another mBindAnswer.
    const QString path = session.path;
    const bool granted = mBindAnswer.response == 0;
    p_answer(requestPath, owner, mBindAnswer.response, results, mAnswersHeld,
             [this, path, bound, granted] {
                 // The shortcuts hold once the desktop has answered.
                 const auto session = mSessions.find(path);
                 // Looked up again by path, since the session may have been closed while the
                 // answer was held; the bind then has no effect.
                 if (granted && session != mSessions.end())
                     session->second.shortcuts = bound;
             });
    return QDBusObjectPath(requestPath);
}

QDBusObjectPath WBFakeShortcutsPortal::ListShortcuts(const QDBusObjectPath& sessionHandle,
                                                     const QVariantMap& options)
{
    const QString requestPath = p_requestPath(options);
    if (requestPath.isEmpty())
        return {};
    const auto found = mSessions.find(sessionHandle.path());
    if (found == mSessions.end() || found->second.owner != p_sender()) {
        sendErrorReply(QDBusError::AccessDenied, QStringLiteral("Invalid session"));
        return {};
    }
    WBFakePortalShortcutList described;
    // Reads what is bound by now, so while a bind still waits for its Response the list is empty.
    for (const Bound& shortcut : found->second.shortcuts)
        described << WBFakePortalShortcut{
            shortcut.id,
            {{QStringLiteral("description"), shortcut.description},
             {QStringLiteral("trigger_description"), shortcut.trigger}}};
    p_answer(requestPath, p_sender(), 0,
             {{QStringLiteral("shortcuts"), QVariant::fromValue(described)}});
    return QDBusObjectPath(requestPath);
}

void WBFakeShortcutsPortal::p_answer(const QString& requestPath, const QString& owner,
                                     uint response, const QVariantMap& results, bool hold,
                                     std::function<void()> onSent)
{
    Pending& pending = mRequests[requestPath];
    pending.owner = owner;
    pending.response = response;
    pending.results = results;
    pending.onSent = std::move(onSent);
    pending.object = std::make_unique<WBFakePortalRequest>(this, requestPath);
    // Exported before the method returns, so the path the client receives already leads to an
    // object.
    mBus.registerObject(requestPath, pending.object.get(), kExport);
    if (hold) {
        // Waits in the order of the calls until answerHeld() sends it.
        mHeld << requestPath;
        return;
    }
    // The reply to the method goes out when the slot returns; the Response follows it.
    QMetaObject::invokeMethod(
        this, [this, requestPath] { p_sendResponse(requestPath); }, Qt::QueuedConnection);
}

bool WBFakeShortcutsPortal::answerHeld()
{
    if (mHeld.isEmpty())
        return false;
    // Oldest first, one for each call.
    p_sendResponse(mHeld.takeFirst());
    return true;
}

void WBFakeShortcutsPortal::p_sendResponse(const QString& requestPath)
{
    const auto found = mRequests.find(requestPath);
    // The client may have closed the request or left the bus since the answer was queued; nothing
    // is sent then.
    if (found == mRequests.end())
        return;
    Pending& pending = found->second;
    QDBusMessage response = QDBusMessage::createTargetedSignal(
        pending.owner, requestPath, QStringLiteral("org.freedesktop.portal.Request"),
        QStringLiteral("Response"));
    response << pending.response << pending.results;
    // Runs before the signal is sent, so a client that has the Response finds its shortcuts bound.
    if (pending.onSent)
        pending.onSent();
    mBus.send(response);
    events << QStringLiteral("Response %1 %2").arg(pending.response).arg(requestPath);
    mBus.unregisterObject(requestPath);
    // Erased last, because pending refers to this entry up to here.
    mRequests.erase(found);
}

void WBFakeShortcutsPortal::p_requestClosed(const QString& path, const QString& caller)
{
    const auto found = mRequests.find(path);
    // A call from anyone but the owner is ignored without an error.
    if (found == mRequests.end() || found->second.owner != caller)
        return;
    events << QStringLiteral("Request closed ") + path;
    // Otherwise answerHeld() would spend a turn on a request that is gone and still return true.
    mHeld.removeAll(path);
    mBus.unregisterObject(path);
    mRequests.erase(found);
}

void WBFakeShortcutsPortal::p_sessionClosed(const QString& path, const QString& caller)
{
    const auto found = mSessions.find(path);
    if (found == mSessions.end() || found->second.owner != caller)
        return;
    // No Closed signal follows, as the owner asked for this itself; the session's shortcuts go
    // with it.
    events << QStringLiteral("Session closed ") + path;
    mBus.unregisterObject(path);
    mSessions.erase(found);
}

// Ends the sessions from the desktop's side, so each owner is told by a Closed signal. Open
// requests stay: a held bind can still be answered, but it finds no session to put its shortcuts
// in.
void WBFakeShortcutsPortal::closeAllSessions()
{
    for (const auto& [path, session] : mSessions) {
        QDBusMessage closed = QDBusMessage::createTargetedSignal(
            session.owner, path, QStringLiteral("org.freedesktop.portal.Session"),
            QStringLiteral("Closed"));
        closed << QVariantMap();
        mBus.send(closed);
        events << QStringLiteral("Session ended ") + path;
        mBus.unregisterObject(path);
    }
    mSessions.clear();
}

// Returns how many sessions were signalled, 0 when none has the shortcut bound.
int WBFakeShortcutsPortal::activate(const QString& shortcutId)
{
    int reached = 0;
    p_signalShortcut(QStringLiteral("Activated"), shortcutId, &reached);
    return reached;
}

// Does not check that the shortcut was activated before, so a test can send a lone release.
int WBFakeShortcutsPortal::deactivate(const QString& shortcutId)
{
    int reached = 0;
    p_signalShortcut(QStringLiteral("Deactivated"), shortcutId, &reached);
    return reached;
}

void WBFakeShortcutsPortal::p_signalShortcut(const QString& name, const QString& shortcutId,
                                             int* reached)
{
    for (const auto& [path, session] : mSessions) {
        // One flag for the session, so an id bound twice in it is signalled and counted once.
        bool bound = false;
        for (const Bound& shortcut : session.shortcuts)
            bound = bound || shortcut.id == shortcutId;
        if (!bound)
            continue;
        QDBusMessage signal =
            QDBusMessage::createTargetedSignal(session.owner, kPath, kInterface, name);
        // The client reads these by position: session, shortcut id, time in milliseconds as an
        // unsigned 64-bit number, options.
        signal << QVariant::fromValue(QDBusObjectPath(path)) << shortcutId
               << qulonglong(QDateTime::currentMSecsSinceEpoch()) << QVariantMap();
        mBus.send(signal);
        ++*reached;
    }
}

QMap<QString, QString> WBFakeShortcutsPortal::boundTriggers() const
{
    QMap<QString, QString> triggers;
    // When two sessions bind the same id, the one visited later replaces the trigger of the
    // earlier.
    for (const auto& [path, session] : mSessions)
        for (const Bound& shortcut : session.shortcuts)
            triggers.insert(shortcut.id, shortcut.trigger);
    return triggers;
}

void WBFakeShortcutsPortal::p_nameOwnerChanged(const QString& name, const QString&,
                                               const QString& newOwner)
{
    // An empty new owner means the name has left the bus. Only unique names such as ":1.42" stand
    // for a client; well-known names are passed over.
    if (!newOwner.isEmpty() || !name.startsWith(QLatin1Char(':')))
        return;
    for (auto session = mSessions.begin(); session != mSessions.end();) {
        if (session->second.owner != name) {
            ++session;
            continue;
        }
        mBus.unregisterObject(session->first);
        // erase() returns the next entry, so the loop steps forward itself only when it keeps one.
        session = mSessions.erase(session);
    }
    for (auto request = mRequests.begin(); request != mRequests.end();) {
        if (request->second.owner != name) {
            ++request;
            continue;
        }
        // A held answer goes too, since nobody is left to receive it.
        mHeld.removeAll(request->first);
        mBus.unregisterObject(request->first);
        request = mRequests.erase(request);
    }
}
