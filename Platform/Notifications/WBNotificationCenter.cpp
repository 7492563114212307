/*
 * Keeps a flat list of observations and delivers a notification by running the matching handlers
 * synchronously, inside post(). Each observation gets an increasing id, and delivery looks
 * observations up by id because a handler may change the list while it is being worked through.
 * There is no locking here, so calls must not overlap on different threads.
 */
#include "WBNotificationCenter.h"

#include <algorithm>

WBNotificationCenter& WBNotificationCenter::defaultCenter()
{
    static WBNotificationCenter center;
    return center;
}

void WBNotificationCenter::addObserver(QObject* receiver, const QString& name, const void* object,
                                       Handler handler)
{
    Q_ASSERT(receiver);
    // A receiver that still has an observation listed already has its destroyed connection, so no
    // further one is made for it.
    const bool known = std::any_of(mObservations.begin(), mObservations.end(),
                                   [&](const Observation& o) { return o.receiverKey == receiver; });
    if (!known)
        QObject::connect(receiver, &QObject::destroyed, [this, receiver] { purge(receiver); });
    mObservations.push_back({mNextId++, receiver, receiver, name, object, std::move(handler)});
}

void WBNotificationCenter::removeObserver(QObject* receiver, const QString& name)
{
    // Compares the raw key and not the QPointer, which already reads null when destroyed is
    // emitted; purge() could not match through it.
    std::erase_if(mObservations, [&](const Observation& o) {
        return o.receiverKey == receiver && (name.isEmpty() || o.name == name);
    });
}

void WBNotificationCenter::purge(QObject* receiver)
{
    removeObserver(receiver);
}

void WBNotificationCenter::post(const QString& name, const void* object,
                                const QVariantMap& userInfo)
{
    post(WBNotification{name, object, userInfo});
}

void WBNotificationCenter::post(const WBNotification& notification)
{
    // Handlers may add or remove observations while this runs: work on the ids matched now
    // and skip those that are gone by the time their turn comes.
    std::vector<quint64> matching;
    for (const Observation& o : mObservations)
        if ((o.name.isEmpty() || o.name == notification.name) &&
            (!o.object || o.object == notification.object))
            matching.push_back(o.id);
    for (quint64 id : matching) {
        const auto it = std::find_if(mObservations.begin(), mObservations.end(),
                                     [id](const Observation& o) { return o.id == id; });
        if (it == mObservations.end() || it->receiver.isNull())
            continue;
        // The copy keeps the callable alive while it runs: a handler may remove its own
        // observation, or add one and make the vector reallocate.
        const Handler handler = it->handler;
        handler(notification);
    }
}
