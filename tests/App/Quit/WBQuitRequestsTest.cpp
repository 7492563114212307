// Which quit request is decided when: one at a time, a second one waiting for the first's
// answer when it asks for more, nothing after the end.

#include "WBQuitRequests.h"

#include <gtest/gtest.h>

namespace {

using Request = WBQuitRequests::Request;

const Request kMenu{false, false};
const Request kScript{true, false};
const Request kRelaunch{true, true};
const Request kSignal{true, false, true};

bool same(const std::optional<Request>& a, const Request& b)
{
    return a && a->skipsReminderQuestion == b.skipsReminderQuestion &&
           a->relaunches == b.relaunches && a->asksNothing == b.asksNothing;
}

TEST(WBQuitRequests, RequestsThatWaitTogetherAreDecidedOnceWithWhatAnyAskedFor)
{
    WBQuitRequests requests;
    EXPECT_FALSE(requests.next());
    requests.ask(kMenu);
    requests.ask(kScript);
    requests.ask(kMenu);
    EXPECT_TRUE(same(requests.next(), kScript));
    requests.decided(false);
    // A signal among them: the one decision asks nothing.
    requests.ask(kMenu);
    requests.ask(kSignal);
    EXPECT_TRUE(same(requests.next(), kSignal));
    EXPECT_TRUE(requests.isDeciding());
    EXPECT_FALSE(requests.next()) << "one decision at a time";
    requests.decided(false);
    EXPECT_FALSE(requests.next()) << "a cancelled request is not decided again";
}

// A request asked for while another is decided, by what both ask for: whether it waits.
struct WhileDeciding
{
    Request deciding;
    Request asked;
    bool waits;
};

class WBQuitRequestsWhileDeciding : public testing::TestWithParam<WhileDeciding>
{
};

TEST_P(WBQuitRequestsWhileDeciding, WaitsForTheAnswerOnlyWhenItAsksForMore)
{
    const WhileDeciding& rule = GetParam();
    WBQuitRequests requests;
    requests.ask(rule.deciding);
    ASSERT_TRUE(requests.next());
    requests.ask(rule.asked);
    requests.decided(false);
    const std::optional<Request> next = requests.next();
    EXPECT_EQ(next.has_value(), rule.waits);
    if (rule.waits) {
        EXPECT_TRUE(same(next, rule.asked));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, WBQuitRequestsWhileDeciding,
    testing::Values(WhileDeciding{kMenu, kMenu, false}, WhileDeciding{kMenu, kScript, true},
                    WhileDeciding{kMenu, kRelaunch, true}, WhileDeciding{kScript, kMenu, false},
                    WhileDeciding{kScript, kScript, false}, WhileDeciding{kScript, kRelaunch, true},
                    WhileDeciding{kRelaunch, kScript, false}, WhileDeciding{kMenu, kSignal, true},
                    WhileDeciding{kScript, kSignal, true}, WhileDeciding{kSignal, kScript, false}));

TEST(WBQuitRequests, OnceTerminatedNothingIsDecidedAgain)
{
    WBQuitRequests requests;
    requests.ask(kMenu);
    ASSERT_TRUE(requests.next());
    requests.ask(kScript);
    requests.decided(true);
    EXPECT_TRUE(requests.hasTerminated());
    EXPECT_FALSE(requests.next()) << "the request that waited is dropped";
    requests.ask(kRelaunch);
    EXPECT_FALSE(requests.next());
    EXPECT_FALSE(requests.isDeciding());
}

} // namespace
