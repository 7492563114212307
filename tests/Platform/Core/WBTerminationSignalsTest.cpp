/*
 * Checks that termination signals reach the callback through the event loop, in the order in which
 * they were raised.
 */
#include "WBTerminationSignals.h"

#include <QTest>
#include <gtest/gtest.h>

#include <csignal>

TEST(WBTerminationSignals, SignalBecomesACallFromTheEventLoop)
{
    QList<int> received;
    WBTerminationSignals catcher([&](int signal) { received << signal; });
    std::raise(SIGTERM);
    std::raise(SIGHUP);
    // raise() returns after the handler has run, so an empty list here shows that the callback is
    // not made from the handler itself.
    EXPECT_TRUE(received.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.size() == 2; }, 10000));
    EXPECT_EQ(received, (QList<int>{SIGTERM, SIGHUP}));
}
