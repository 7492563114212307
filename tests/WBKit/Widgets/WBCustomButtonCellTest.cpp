/*
 * Draws a button cell into a black picture and reads pixels back to check how its background is
 * sliced, when its title appears and what happens on a wrong height. SetUp gives the cell a
 * three-colour background and a size of 60 x 20, and the tests change the size or the cap width
 * before they call draw().
 */
#include "WBCustomButtonCell.h"
#include "WBCellImageSet.h"
#include "WBImageCache.h"
#include "WBProgrammingError.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

// Background 3 x 20: left column red, middle green, right blue.
class WBCustomButtonCellTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QImage background(3, 20, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < 20; ++y) {
            background.setPixelColor(0, y, Qt::red);
            background.setPixelColor(1, y, Qt::green);
            background.setPixelColor(2, y, Qt::blue);
        }
        WBImageCache::setImage(QStringLiteral("back"), background);
        set = WBCellImageSet::imageSetWithName(QStringLiteral("back"), &button);
        button.setBackgroundImageSet(set);
        button.setTitle(QStringLiteral("MMMM"));
        button.setTitleColor(Qt::white);
        button.resize(60, 20);
    }
    void TearDown() override { WBImageCache::clear(); }

    QImage draw()
    {
        QImage picture(button.size(), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::black);
        // An error thrown while drawing passes through to the test; the painter is declared after
        // the picture and so ends before it.
        QPainter painter(&picture);
        button.drawWithFrame(painter, QRectF(button.rect()));
        return picture;
    }

    // Pixels of the (white) title over the green middle, which has no red.
    static int titlePixels(const QImage& picture)
    {
        int n = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 20; x < 40; ++x)
                n += picture.pixelColor(x, y).red() > 128;
        return n;
    }

    WBCustomButtonCell button;
    std::shared_ptr<WBCellImageSet> set;
};

} // namespace

TEST_F(WBCustomButtonCellTest, HeightOtherThanTheBackgroundsIsAProgrammingError)
{
    button.resize(60, 21);
    try {
        draw();
        FAIL() << "no error";
    } catch (const WBProgrammingError& error) {
        EXPECT_EQ(error.reason(),
                  QStringLiteral("Button height and button background image height are different"));
    }
    // The same cell draws again once the heights match, so the error leaves no lasting state.
    button.resize(60, 20);
    EXPECT_NO_THROW(draw());
}

TEST_F(WBCustomButtonCellTest, CapsKeepTheirColumnsAndTheTitleIsDrawn)
{
    set->setCapWidth(1.0f);
    const QImage picture = draw();
    EXPECT_EQ(picture.pixelColor(0, 10), QColor(Qt::red));
    // The stretched middle, columns 1 to 58, is read in row 1 to stay clear of the title.
    EXPECT_EQ(picture.pixelColor(1, 1), QColor(Qt::green));
    EXPECT_EQ(picture.pixelColor(58, 1), QColor(Qt::green));
    EXPECT_EQ(picture.pixelColor(59, 10), QColor(Qt::blue));
    EXPECT_GT(titlePixels(picture), 10);
}

// Without caps the three columns are scaled evenly, 60 / 3 = 20 pixels for each colour. Columns 20
// to 39 are therefore green, the same range that titlePixels() counts in, so a count of 0 shows
// that no title was drawn there.
TEST_F(WBCustomButtonCellTest, CapWidthZeroStretchesTheWholeImageWithoutTitle)
{
    set->setCapWidth(0.0f);
    const QImage picture = draw();
    for (int x = 0; x < 60; ++x)
        EXPECT_EQ(picture.pixelColor(x, 10), x < 20   ? QColor(Qt::red)
                                             : x < 40 ? QColor(Qt::green)
                                                      : QColor(Qt::blue))
            << x;
    EXPECT_EQ(titlePixels(picture), 0);
}
