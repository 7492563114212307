/*
 * Checks whom a post reaches, in what order, and what happens when observers go away. Each test
 * makes its own center, registers lambdas for a receiver with a name and a sender as filters,
 * posts, and then looks at what the lambdas recorded. The result is read right after post with no
 * event loop running, so delivery has to happen inside post.
 */
#include "WBNotificationCenter.h"

#include <QObject>
#include <gtest/gtest.h>

#include <memory>

TEST(WBNotificationCenter, DeliversByNameAndSenderInOrder)
{
    WBNotificationCenter center;
    QObject receiver;
    int sender = 0;
    int other = 0;
    QStringList seen;
    center.addObserver(&receiver, QStringLiteral("A"), nullptr,
                       [&](const WBNotification& n) { seen << QStringLiteral("any:") + n.name; });
    center.addObserver(&receiver, QStringLiteral("A"), &sender,
                       [&](const WBNotification& n) { seen << n.userInfo.value("k").toString(); });
    center.addObserver(&receiver, QString(), nullptr,
                       [&](const WBNotification& n) { seen << QStringLiteral("all:") + n.name; });

    // Matches all three observers, which are called in the order they were added. The next post
    // has another sender and misses the second one; the last matches only the observer whose empty
    // name stands for every name.
    center.post(QStringLiteral("A"), &sender, {{QStringLiteral("k"), QStringLiteral("v")}});
    center.post(QStringLiteral("A"), &other);
    center.post(QStringLiteral("B"));
    EXPECT_EQ(seen, (QStringList{"any:A", "v", "all:A", "any:A", "all:A", "all:B"}));
}

TEST(WBNotificationCenter, DestroyedReceiverIsNoLongerCalled)
{
    WBNotificationCenter center;
    int calls = 0;
    auto receiver = std::make_unique<QObject>();
    center.addObserver(receiver.get(), QStringLiteral("A"), nullptr,
                       [&](const WBNotification&) { ++calls; });
    center.post(QStringLiteral("A"));
    // The receiver is destroyed without removeObserver, so the center has to notice its end by
    // itself.
    receiver.reset();
    center.post(QStringLiteral("A"));
    EXPECT_EQ(calls, 1);
}

TEST(WBNotificationCenter, ObserverRemovedDuringPostIsSkipped)
{
    WBNotificationCenter center;
    QObject first;
    QObject second;
    int secondCalls = 0;
    // The second observer is removed while the post that would reach it is running, so post has to
    // check each observer just before calling it.
    center.addObserver(&first, QStringLiteral("A"), nullptr,
                       [&](const WBNotification&) { center.removeObserver(&second); });
    center.addObserver(&second, QStringLiteral("A"), nullptr,
                       [&](const WBNotification&) { ++secondCalls; });
    center.post(QStringLiteral("A"));
    EXPECT_EQ(secondCalls, 0);
}

TEST(WBNotificationCenter, RemovingOneNameKeepsTheOthers)
{
    WBNotificationCenter center;
    QObject receiver;
    QStringList seen;
    for (const char* name : {"A", "B"})
        center.addObserver(&receiver, QString::fromLatin1(name), nullptr,
                           [&](const WBNotification& n) { seen << n.name; });
    center.removeObserver(&receiver, QStringLiteral("A"));
    center.post(QStringLiteral("A"));
    center.post(QStringLiteral("B"));
    EXPECT_EQ(seen, QStringList{QStringLiteral("B")});
}
