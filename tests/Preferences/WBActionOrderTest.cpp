#include "WBActionOrder.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

struct DropCase
{
    int from;
    int to;
    std::optional<QList<double>> keys;
};

class WBActionOrderTest : public testing::TestWithParam<DropCase>
{
};

} // namespace

TEST_P(WBActionOrderTest, DroppedRowTakesItsPlaceAndEveryKeyStaysDistinct)
{
    const DropCase& drop = GetParam();
    const QList<double> keys = {0, 1, 2, 3, 4};
    const std::optional<QList<double>> result =
        WBActionOrder::keysAfterDrop(keys, drop.from, drop.to);
    ASSERT_EQ(result.has_value(), drop.keys.has_value());
    if (!result)
        return;
    EXPECT_EQ(*result, *drop.keys);
    // The row lands where it was dropped: above the row that was at "to".
    QList<int> order = {0, 1, 2, 3, 4};
    std::sort(order.begin(), order.end(),
              [&](int a, int b) { return result->at(a) < result->at(b); });
    const int place = int(order.indexOf(drop.from));
    EXPECT_EQ(place, drop.to > drop.from ? drop.to - 1 : drop.to);
    for (int i = 1; i < order.size(); ++i)
        EXPECT_LT(result->at(order[i - 1]), result->at(order[i]));
}

INSTANTIATE_TEST_SUITE_P(
    Drops, WBActionOrderTest,
    testing::Values(
        // The first row to the end gets the last key + 1; the last row takes its own + 1 only
        // when the drop lands before it.
        DropCase{0, 5, QList<double>{5, 1, 2, 3, 4}},
        // The last row to the top takes the first key; every other row moves up one key.
        DropCase{4, 0, QList<double>{1, 2, 3, 4, 0}}, DropCase{0, 3, QList<double>{3, 1, 2, 4, 5}},
        DropCase{3, 1, QList<double>{0, 2, 3, 1, 5}},
        // Onto its own place or just below itself: nothing moves.
        DropCase{2, 2, std::nullopt}, DropCase{2, 3, std::nullopt},
        // No such row.
        DropCase{5, 0, std::nullopt}, DropCase{-1, 0, std::nullopt}));

TEST(WBActionOrder, ADropBeyondTheEndCountsAsBelowTheLastRowAndAboveTheFirstAsTheTop)
{
    EXPECT_EQ(WBActionOrder::keysAfterDrop({10, 20, 30}, 0, 99), (QList<double>{31, 20, 30}));
    EXPECT_EQ(WBActionOrder::keysAfterDrop({10, 20, 30}, 2, -4), (QList<double>{20, 30, 10}));
}
