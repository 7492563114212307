/*
 * Checks the background picture of a window, a grey face between a top and a bottom band that are
 * drawn in three slices. The pixels of a band image all differ in colour, so a pixel of the
 * picture tells which column and row of the image it was copied from. The first test follows the
 * slices across the picture, the second checks when the picture is built anew.
 */
#include "WBPolishedWindow.h"
#include "WBImageCache.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// Band images whose every pixel tells its own column and row: (20 x, 40 y, 200).
QImage codedBand(int height)
{
    QImage image(10, height, QImage::Format_ARGB32_Premultiplied);
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < height; ++y)
            image.setPixelColor(x, y, QColor(20 * x, 40 * y, 200));
    return image;
}

// Has to use the same formula as codedBand. The tallest band here has 6 rows, so the largest parts
// are 20 x 9 = 180 and 40 x 5 = 200, which fit in a colour channel.
QColor source(int x, int y)
{
    return QColor(20 * x, 40 * y, 200);
}

// Its blue of 170 differs from the bands' 200, so a face pixel cannot be mistaken for one of a
// band.
const QColor face(170, 170, 170);

class WBPolishedWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WBImageCache::setImage(QStringLiteral("windowTop"), codedBand(6));
        WBImageCache::setImage(QStringLiteral("windowBottom"), codedBand(5));
    }
    void TearDown() override { WBImageCache::clear(); }
};

} // namespace

TEST_F(WBPolishedWindowTest, BackgroundIsTheFaceBetweenTwoThreeSliceBands)
{
    WBPolishedWindow window;
    window.resize(60, 40);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QImage picture = window.backgroundBrush().textureImage();
    ASSERT_EQ(picture.size(), QSize(60, 40));
    const auto at = [&](int x, int y) { return picture.pixelColor(x, y); };

    // Top band, rows 0-5: ends from columns 0-3 and 6-9, the middle from column 5.
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(at(x, y), source(x, y)) << x << "," << y;
            EXPECT_EQ(at(56 + x, y), source(6 + x, y)) << x << "," << y;
        }
        EXPECT_EQ(at(4, y), source(5, y));
        EXPECT_EQ(at(30, y), source(5, y));
        EXPECT_EQ(at(55, y), source(5, y));
    }
    EXPECT_EQ(at(30, 6), face);
    EXPECT_EQ(at(0, 34), face);

    // Bottom band, rows 35-39, one row low: its top row is face, the image's last row unused;
    // ends from columns 1-4 and 5-8, the middle from column 5.
    for (int x = 0; x < 60; ++x)
        EXPECT_EQ(at(x, 35), face) << x;
    for (int y = 36; y < 40; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(at(x, y), source(1 + x, y - 36)) << x << "," << y;
            EXPECT_EQ(at(56 + x, y), source(5 + x, y - 36)) << x << "," << y;
        }
        EXPECT_EQ(at(4, y), source(5, y - 36));
        EXPECT_EQ(at(40, y), source(5, y - 36));
    }

    // The window paints that picture.
    const QImage shown = window.grab().toImage();
    EXPECT_EQ(shown.pixelColor(57, 2), source(7, 2));
    EXPECT_EQ(shown.pixelColor(20, 20), face);
    EXPECT_EQ(shown.pixelColor(2, 38), source(3, 2));
}

TEST_F(WBPolishedWindowTest, PictureFollowsOnlyItsOwnResizes)
{
    WBPolishedWindow window;
    window.resize(60, 40);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const qint64 before = window.backgroundBrush().textureImage().cacheKey();

    WBPolishedWindow other;
    other.resize(50, 50);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    other.resize(90, 70);
    // An image that is built anew gets another cache key, so an equal key means that the other
    // window's resizes left this picture alone.
    EXPECT_EQ(window.backgroundBrush().textureImage().cacheKey(), before);

    window.resize(100, 80);
    const QImage picture = window.backgroundBrush().textureImage();
    EXPECT_EQ(picture.size(), QSize(100, 80));
    EXPECT_EQ(picture.pixelColor(99, 0), source(9, 0));
    // The bottom band starts at row 75 with its row of face, so row 79 shows image row 79 - 76 =
    // 3; column 99 is the last of the right end, 5 + 3 = 8.
    EXPECT_EQ(picture.pixelColor(99, 79), source(8, 3));
    EXPECT_EQ(window.grab().toImage().pixelColor(99, 79), source(8, 3));
}
