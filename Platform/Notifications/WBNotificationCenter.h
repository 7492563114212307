#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <vector>

// One named notification: who posted it and what it carries.
struct WBNotification
{
    QString name;
    const void* object = nullptr;
    QVariantMap userInfo;
};

// The process-wide notification center. Observers are called at once, in the order they
// were added, on the posting thread; an observer is removed when its receiver is destroyed.
class WBNotificationCenter
{
public:
    using Handler = std::function<void(const WBNotification&)>;

    static WBNotificationCenter& defaultCenter();

    // Calls the handler for every notification of that name (any name when empty) posted by
    // that object (any object when null), for as long as the receiver lives.
    void addObserver(QObject* receiver, const QString& name, const void* object, Handler handler);
    // Removes the receiver's observations of that name (all of them when the name is empty).
    void removeObserver(QObject* receiver, const QString& name = QString());

    void post(const QString& name, const void* object = nullptr,
              const QVariantMap& userInfo = QVariantMap());
    void post(const WBNotification& notification);

private:
    struct Observation
    {
        quint64 id;
        QPointer<QObject> receiver;
        QObject* receiverKey;
        QString name;
        const void* object;
        Handler handler;
    };

    void purge(QObject* receiver);

    std::vector<Observation> mObservations;
    quint64 mNextId = 1;
};
