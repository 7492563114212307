/*
 * Runs a grab as a chain of asynchronous D-Bus calls: grab sends CreateSession, its Response leads
 * to BindShortcuts, and the Response to that turns the attempt into a binding. mAttempt holds the
 * grab on its way and mBound the one in force, so an old shortcut keeps working while a new one is
 * negotiated. An attempt that fails ends in p_finishAttempt, which reports it by grabFinished; one
 * dropped by a new grab or by ungrab ends without a signal. Request and session paths are matched
 * against these two members, so late answers to earlier work are ignored.
 */
#include "WBPortalGlobalShortcut.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QRandomGenerator>

#include <xkbcommon/xkbcommon.h>

#include <array>
#include <utility>

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString kSessionInterface = QStringLiteral("org.freedesktop.portal.Session");

// The answers of Request::Response.
constexpr uint kSuccess = 0;
// A code that is neither of these two ends the attempt as Refused.
constexpr uint kCancelledByUser = 1;

// One element of the portal's a(sa{sv}) shortcut lists: the id and its properties.
struct WBPortalShortcut
{
    QString id;
    QVariantMap properties;
};
using WBPortalShortcutList = QList<WBPortalShortcut>;

// Writes the fields in the order of the signature (sa{sv}); the reading operator must keep the
// same order.
QDBusArgument& operator<<(QDBusArgument& argument, const WBPortalShortcut& shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, WBPortalShortcut& shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

} // namespace

// Has to stand at global scope, hence after the unnamed namespace is closed.
Q_DECLARE_METATYPE(WBPortalShortcut)

const QString WBPortalGlobalShortcut::kShortcutId = QStringLiteral("Record");

// A failed call, a timeout or an empty reply counts as not offered. So does a value that is no
// number, since toUInt then gives 0.
bool WBPortalGlobalShortcut::isOffered(const QDBusConnection& bus, int timeoutMs)
{
    if (!bus.isConnected())
        return false;
    QDBusMessage get = QDBusMessage::createMethodCall(
        kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << kInterface << QStringLiteral("version");
    const QDBusMessage reply = bus.call(get, QDBus::Block, timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    return reply.arguments().first().value<QDBusVariant>().variant().toUInt() >= 1;
}

QString WBPortalGlobalShortcut::triggerForKey(const WBShortcutKey& key)
{
    // Key symbol 0 is turned away first because xkbcommon has a name for it too, "NoSymbol", which
    // would pass for a key. For Control+Shift and key symbol 0x72 the result is "CTRL+SHIFT+r".
    std::array<char, 64> name{};
    if (!key.keySym || xkb_keysym_get_name(key.keySym, name.data(), name.size()) <= 0)
        return QString();
    QStringList parts;
    for (const auto& [modifier, word] :
         {std::pair{Qt::ControlModifier, "CTRL"}, std::pair{Qt::AltModifier, "ALT"},
          std::pair{Qt::ShiftModifier, "SHIFT"}, std::pair{Qt::MetaModifier, "LOGO"}})
        if (key.modifiers.testFlag(modifier))
            parts << QLatin1String(word);
    parts << QString::fromLatin1(name.data());
    return parts.join(QLatin1Char('+'));
}

WBPortalGlobalShortcut::WBPortalGlobalShortcut(const QDBusConnection& bus,
                                               const QString& description, QObject* parent)
    : WBGlobalShortcut(parent), mBus(bus), mDescription(description)
{
    // Both types must be known to QtDBus before BindShortcuts is sent, or the shortcut list could
    // not be marshalled.
    qDBusRegisterMetaType<WBPortalShortcut>();
    qDBusRegisterMetaType<WBPortalShortcutList>();
    // Qt 6.4 refuses the first subscription of a slot taking an object path unless the type is
    // registered by then.
    qRegisterMetaType<QDBusObjectPath>();
    // Naming the portal's bus name makes the bus deliver only what the portal itself sends.
    mBus.connect(kService, kPath, kInterface, QStringLiteral("Activated"), this,
                 SLOT(p_shortcutActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
}

WBPortalGlobalShortcut::~WBPortalGlobalShortcut()
{
    // The bus connection can outlive this object, so an open session would keep its binding unless
    // it is closed here.
    ungrab();
    mBus.disconnect(kService, kPath, kInterface, QStringLiteral("Activated"), this,
                    SLOT(p_shortcutActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
}

WBShortcutResult WBPortalGlobalShortcut::grab(const WBShortcutKey& key)
{
    // An attempt still on its way is replaced without a grabFinished of its own. mBound stays
    // untouched, so if this grab is refused the earlier shortcut goes on working.
    p_dropAttempt();
    if (!isAvailable())
        return WBShortcutResult::Unavailable;
    if (key.modifiers == Qt::NoModifier || triggerForKey(key).isEmpty())
        return WBShortcutResult::Refused;
    // The serial tells attempts apart after one has replaced another: if a second grab follows the
    // first, the reply to call 1 finds serial 2 in mAttempt and is ignored.
    mAttempt = Attempt{key, ++mSerial, QString(), QString(), false};
    p_createSession();
    return WBShortcutResult::Pending;
}

// Drops the attempt as well as the binding; otherwise a Response arriving later could still bind
// the shortcut after the caller gave it up.
void WBPortalGlobalShortcut::ungrab()
{
    p_dropAttempt();
    if (mBound)
        p_closeSession(mBound->sessionPath);
    mBound.reset();
}

QString WBPortalGlobalShortcut::triggerDescription() const
{
    return mBound ? mBound->triggerDescription : QString();
}

void WBPortalGlobalShortcut::p_createSession()
{
    // This token names the session, while p_request adds another one that names the request.
    p_request(QStringLiteral("CreateSession"), {},
              {{QStringLiteral("session_handle_token"), p_newToken()}});
}

void WBPortalGlobalShortcut::p_bindShortcut()
{
    // Set before the request goes out: p_requestAnswered uses it to tell the answer to
    // BindShortcuts from the answer to CreateSession.
    mAttempt->binding = true;
    const WBPortalShortcutList shortcuts = {
        {kShortcutId,
         {{QStringLiteral("description"), mDescription},
          {QStringLiteral("preferred_trigger"), triggerForKey(mAttempt->key)}}}};
    // No parent window: a Wayland window has no identifier to give without exporting it.
    p_request(QStringLiteral("BindShortcuts"),
              {QVariant::fromValue(QDBusObjectPath(mAttempt->sessionPath)),
               QVariant::fromValue(shortcuts), QString()},
              {});
}

// Needs a live mAttempt, whose requestPath it overwrites. Subscribes first and calls second; the
// reply to the call brings just the request's path, while the outcome comes later in
// p_requestAnswered.
void WBPortalGlobalShortcut::p_request(const QString& method, QList<QVariant> arguments,
                                       QVariantMap options)
{
    // The request's path is known before the call, so that its Response cannot come before
    // the subscription: the caller's unique name without ':' and with '_' for '.', then the
    // token.
    const QString token = p_newToken();
    // A unique name ":1.42" becomes "1_42", which makes the path
    // "/org/freedesktop/portal/desktop/request/1_42/" followed by the token.
    const QString sender = mBus.baseService().mid(1).replace(QLatin1Char('.'), QLatin1Char('_'));
    mAttempt->requestPath = QStringLiteral("%1/request/%2/%3").arg(kPath, sender, token);
    p_listenToRequest(mAttempt->requestPath, true);
    options.insert(QStringLiteral("handle_token"), token);
    arguments << options;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    call.setArguments(arguments);
    // As a child of this object the watcher dies with it, so the callback cannot run on a
    // destroyed shortcut.
    auto* watcher = new QDBusPendingCallWatcher(mBus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, serial = mAttempt->serial](QDBusPendingCallWatcher* call) {
                call->deleteLater();
                const QDBusPendingReply<QDBusObjectPath> reply = *call;
                // The attempt may have been dropped or replaced while the call was under way; its
                // paths then no longer belong to this reply.
                if (!mAttempt || mAttempt->serial != serial)
                    return;
                if (reply.isError()) {
                    // The portal made no request to close.
                    p_listenToRequest(mAttempt->requestPath, false);
                    mAttempt->requestPath.clear();
                    p_finishAttempt(WBShortcutResult::Refused);
                    return;
                }
                // A portal older than the path rule answers on a path of its own.
                const QString handle = reply.value().path();
                if (handle != mAttempt->requestPath) {
                    p_listenToRequest(mAttempt->requestPath, false);
                    mAttempt->requestPath = handle;
                    p_listenToRequest(handle, true);
                }
            });
}

// Handles the Response of both steps. Depending on mAttempt->binding, a success either stores the
// session and goes on to bind, or looks for the shortcut among those bound.
void WBPortalGlobalShortcut::p_requestAnswered(uint response, const QVariantMap& results,
                                               const QDBusMessage& message)
{
    // A Response of a dropped attempt may already be queued when its subscription ends; the path
    // comparison discards it.
    if (!mAttempt || message.path() != mAttempt->requestPath)
        return;
    // The request is over once it has answered. With the path cleared, p_dropAttempt sends it no
    // Close, and p_bindShortcut can put the next request's path in its place.
    p_listenToRequest(mAttempt->requestPath, false);
    mAttempt->requestPath.clear();
    if (response != kSuccess) {
        p_finishAttempt(response == kCancelledByUser ? WBShortcutResult::Cancelled
                                                     : WBShortcutResult::Refused);
        return;
    }
    if (!mAttempt->binding) {
        // The handle is an object path; portals have also sent it as a string.
        const QVariant handle = results.value(QStringLiteral("session_handle"));
        mAttempt->sessionPath = handle.metaType() == QMetaType::fromType<QDBusObjectPath>()
                                    ? handle.value<QDBusObjectPath>().path()
                                    : handle.toString();
        if (mAttempt->sessionPath.isEmpty()) {
            p_finishAttempt(WBShortcutResult::Refused);
            return;
        }
        // Listening begins before the bind, so a session that the desktop ends while the bind is
        // still unanswered fails the attempt instead of leaving it pending.
        p_listenToSession(mAttempt->sessionPath, true);
        p_bindShortcut();
        return;
    }
    // The desktop lists what it bound; a shortcut left out is not bound.
    const auto shortcuts =
        qdbus_cast<WBPortalShortcutList>(results.value(QStringLiteral("shortcuts")));
    // An absent or empty list runs through without a match and ends as Refused below, which also
    // closes the new session.
    for (const WBPortalShortcut& shortcut : shortcuts) {
        if (shortcut.id != kShortcutId)
            continue;
        // The old session is given up at this point and no earlier, because the new binding is now
        // certain.
        if (mBound)
            p_closeSession(mBound->sessionPath);
        mBound =
            Binding{mAttempt->sessionPath,
                    shortcut.properties.value(QStringLiteral("trigger_description")).toString()};
        // Reset directly rather than through p_dropAttempt, which would close the session that
        // mBound has just taken over. The signal follows last, so a receiver already sees
        // isGrabbed true and the new trigger description.
        mAttempt.reset();
        emit grabFinished(WBShortcutResult::Grabbed);
        return;
    }
    p_finishAttempt(WBShortcutResult::Refused);
}

// The attempt is gone before the signal is emitted, so a receiver may call grab again from its
// slot without its new attempt being dropped here.
void WBPortalGlobalShortcut::p_finishAttempt(WBShortcutResult result)
{
    p_dropAttempt();
    emit grabFinished(result);
}

// Works at each stage of an attempt, since an empty path means there is nothing to close:
// requestPath is empty once a request has answered, sessionPath until the session is made. Emits
// nothing and leaves mBound alone.
void WBPortalGlobalShortcut::p_dropAttempt()
{
    if (!mAttempt)
        return;
    if (!mAttempt->requestPath.isEmpty()) {
        p_listenToRequest(mAttempt->requestPath, false);
        mBus.asyncCall(QDBusMessage::createMethodCall(kService, mAttempt->requestPath,
                                                      kRequestInterface, QStringLiteral("Close")));
    }
    if (!mAttempt->sessionPath.isEmpty())
        p_closeSession(mAttempt->sessionPath);
    mAttempt.reset();
}

// Unsubscribes before asking for the close, so the end of a session given up here does not come
// back through p_sessionClosed. The reply is not waited for.
void WBPortalGlobalShortcut::p_closeSession(const QString& path)
{
    p_listenToSession(path, false);
    mBus.asyncCall(
        QDBusMessage::createMethodCall(kService, path, kSessionInterface, QStringLiteral("Close")));
}

void WBPortalGlobalShortcut::p_shortcutActivated(const QDBusObjectPath& session,
                                                 const QString& shortcutId, qulonglong,
                                                 const QVariantMap&)
{
    // The signal is subscribed for the whole portal object, not for one session, so presses of a
    // session already replaced, or of one still being bound, are sorted out by path.
    if (mBound && session.path() == mBound->sessionPath && shortcutId == kShortcutId)
        emit activated();
}

void WBPortalGlobalShortcut::p_sessionClosed(const QVariantMap&, const QDBusMessage& message)
{
    // The desktop ended the session: its binding is gone.
    const QString path = message.path();
    // The path is taken from the message because one slot serves the sessions of both mBound and
    // mAttempt.
    p_listenToSession(path, false);
    if (mBound && mBound->sessionPath == path)
        mBound.reset();
    if (mAttempt && mAttempt->sessionPath == path) {
        // Cleared so that p_dropAttempt does not send Close to a session that no longer exists; a
        // request still open is closed as usual.
        mAttempt->sessionPath.clear();
        p_finishAttempt(WBShortcutResult::Refused);
    }
}

void WBPortalGlobalShortcut::p_listenToRequest(const QString& path, bool listen)
{
    // Connect and disconnect must name the same slot and the same match values, or the
    // subscription would stay. The trailing QDBusMessage parameter gives the slot the path the
    // signal came from.
    const char* slot = SLOT(p_requestAnswered(uint, QVariantMap, QDBusMessage));
    if (listen)
        mBus.connect(kService, path, kRequestInterface, QStringLiteral("Response"), this, slot);
    else
        mBus.disconnect(kService, path, kRequestInterface, QStringLiteral("Response"), this, slot);
}

void WBPortalGlobalShortcut::p_listenToSession(const QString& path, bool listen)
{
    const char* slot = SLOT(p_sessionClosed(QVariantMap, QDBusMessage));
    if (listen)
        mBus.connect(kService, path, kSessionInterface, QStringLiteral("Closed"), this, slot);
    else
        mBus.disconnect(kService, path, kSessionInterface, QStringLiteral("Closed"), this, slot);
}

// The number is padded to 16 hexadecimal digits, so 0x1f ends in "000000000000001f" and the token
// has 24 characters whatever the value.
QString WBPortalGlobalShortcut::p_newToken() const
{
    // Unique and not guessable, as the portal asks; letters, digits and '_' only.
    return QStringLiteral("warblet_%1")
        .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
}
