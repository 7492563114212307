#pragma once

#include "WBGlobalShortcut.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QString>
#include <QVariantMap>

#include <optional>

// The shortcut bound through the desktop portal's GlobalShortcuts interface
// (org.freedesktop.portal.GlobalShortcuts of xdg-desktop-portal), the way to a system-wide
// shortcut in a Wayland session. The desktop decides the trigger and may ask the user: a grab
// makes a session, binds the shortcut "Record" to it with the key as the preferred trigger and
// answers Pending; the portal's Request::Response brings the answer. A session binds once, so
// each grab makes a session of its own, and the session held before is closed only when the
// new binding holds. Presses come as the portal's Activated signal; its sender is checked.
class WBPortalGlobalShortcut : public WBGlobalShortcut
{
    Q_OBJECT

public:
    // The shortcut's id in the portal's session.
    static const QString kShortcutId;

    // Whether the portal on the bus offers GlobalShortcuts; blocks until it answers, at most
    // timeoutMs (a portal that is not running may be started by the bus first).
    static bool isOffered(const QDBusConnection& bus, int timeoutMs = 5000);
    // The key in the portal's trigger notation (the freedesktop shortcuts specification): the
    // modifiers CTRL, ALT, SHIFT and LOGO, then the xkbcommon name of the key symbol, joined by
    // "+" ("CTRL+ALT+r"); empty for a key symbol that has no name.
    static QString triggerForKey(const WBShortcutKey& key);

    // The description tells the user what the shortcut does, wherever the desktop lists it.
    WBPortalGlobalShortcut(const QDBusConnection& bus, const QString& description,
                           QObject* parent = nullptr);
    ~WBPortalGlobalShortcut() override;

    bool isAvailable() const override { return mBus.isConnected(); }
    bool isDecidedByDesktop() const override { return true; }
    // Pending, or Refused at once for a key without modifiers or without a name.
    WBShortcutResult grab(const WBShortcutKey& key) override;
    void ungrab() override;
    bool isGrabbed() const override { return mBound.has_value(); }
    // The portal's trigger_description of the bound shortcut.
    QString triggerDescription() const override;

private slots:
    void p_requestAnswered(uint response, const QVariantMap& results, const QDBusMessage& message);
    void p_shortcutActivated(const QDBusObjectPath& session, const QString& shortcutId,
                             qulonglong timestamp, const QVariantMap& options);
    void p_sessionClosed(const QVariantMap& details, const QDBusMessage& message);

private:
    // The session whose binding is in force.
    struct Binding
    {
        QString sessionPath;
        QString triggerDescription;
    };
    // A grab on its way: first the session is made, then the shortcut bound to it.
    struct Attempt
    {
        WBShortcutKey key;
        quint64 serial = 0;
        QString requestPath;
        QString sessionPath;
        bool binding = false;
    };

    void p_createSession();
    void p_bindShortcut();
    // Calls the portal's method, whose Response comes on the request of a fresh token.
    void p_request(const QString& method, QList<QVariant> arguments, QVariantMap options);
    void p_finishAttempt(WBShortcutResult result);
    void p_dropAttempt();
    void p_closeSession(const QString& path);
    void p_listenToRequest(const QString& path, bool listen);
    void p_listenToSession(const QString& path, bool listen);
    QString p_newToken() const;

    QDBusConnection mBus;
    QString mDescription;
    std::optional<Binding> mBound;
    std::optional<Attempt> mAttempt;
    quint64 mSerial = 0;
};
