/*
 * Checks path, image and view drawing helpers by their results. Paths are sampled or asked about
 * chosen points, while gradients and reflections are painted into small in-memory images whose
 * pixels are read back. The painters live in inner blocks, so that painting has ended before the
 * pixels are read. The last test renders a small widget tree, empties it and then runs the
 * deferred deletions.
 */
#include "WBBezierPathAdditions.h"
#include "WBImageAdditions.h"
#include "WBProgrammingError.h"
#include "WBViewAdditions.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>

#include <cmath>

using namespace WBBezierPathAdditions;
using namespace WBImageAdditions;

namespace {

// The largest distance from centre, and the smallest, over points along the path.
std::pair<qreal, qreal> distanceRange(const QPainterPath& path, const QPointF& centre)
{
    // No distance here comes near 1e9, so the first sample replaces both start values.
    qreal low = 1e9, high = 0;
    for (int i = 0; i <= 400; ++i) {
        const QPointF p = path.pointAtPercent(i / 400.0) - centre;
        const qreal d = std::hypot(p.x(), p.y());
        low = qMin(low, d);
        high = qMax(high, d);
    }
    return {low, high};
}

QRgb pixel(const QImage& image, int x, int y)
{
    return image.pixel(x, y);
}

} // namespace

TEST(WBBezierPathAdditions, RadiusIsClampedToHalfTheShorterSide)
{
    // The radius of 50 is cut to 10, which leaves a circle about (10, 10). The tolerance covers
    // curves that only approximate an arc.
    const QPainterPath circle = bezierPathWithRoundedRectCornerRadius(QRectF(0, 0, 20, 20), 50);
    const auto [low, high] = distanceRange(circle, QPointF(10, 10));
    EXPECT_NEAR(low, 10, 0.01);
    EXPECT_NEAR(high, 10, 0.01);

    // Cut to 10, the radius makes the short ends half circles. (1, 1) is 12.7 from the centre (10,
    // 10) and so outside, while (0.5, 10) is 9.5 away and inside.
    const QPainterPath stadium = bezierPathWithRoundedRectCornerRadius(QRectF(0, 0, 40, 20), 100);
    EXPECT_EQ(stadium.boundingRect(), QRectF(0, 0, 40, 20));
    EXPECT_TRUE(stadium.contains(QPointF(20, 0.5)));
    EXPECT_FALSE(stadium.contains(QPointF(1, 1)));
    EXPECT_FALSE(stadium.contains(QPointF(39, 19)));
    EXPECT_TRUE(stadium.contains(QPointF(0.5, 10)));

    // The corner's centre is (4, 4): (0.5, 0.5) lies 4.95 from it, beyond the radius, and (2, 2)
    // only 2.83.
    const QPainterPath rounded = bezierPathWithRoundedRectCornerRadius(QRectF(0, 0, 40, 20), 4);
    EXPECT_FALSE(rounded.contains(QPointF(0.5, 0.5)));
    EXPECT_TRUE(rounded.contains(QPointF(2, 2)));
}

TEST(WBBezierPathAdditions, ZeroRadiusIsAPlainRectangleAndAppendingJoinsByALine)
{
    for (const qreal radius : {0.0, -3.0}) {
        // Comparing whole polygons also fixes the starting corner, the direction and the absence
        // of doubled points where the arcs would be.
        const QList<QPolygonF> outline =
            bezierPathWithRoundedRectCornerRadius(QRectF(0, 0, 40, 20), radius).toSubpathPolygons();
        ASSERT_EQ(outline.size(), 1);
        EXPECT_EQ(outline.first(), QPolygonF({{0, 0}, {40, 0}, {40, 20}, {0, 20}, {0, 0}}));
    }
    QPainterPath path;
    path.moveTo(-10, -10);
    appendRoundedRectCornerRadius(path, QRectF(0, 0, 20, 20), 5);
    ASSERT_GT(path.elementCount(), 2);
    // Element 0 is the moveTo above. A line then leads to the left edge, one radius below the top
    // corner, and no second subpath begins.
    EXPECT_TRUE(path.elementAt(1).isLineTo());
    EXPECT_EQ(QPointF(path.elementAt(1)), QPointF(0, 5));
    EXPECT_EQ(path.toSubpathPolygons().size(), 1);
}

TEST(WBBezierPathAdditions, GradientFillStaysInsideThePathAndBetweenItsEnds)
{
    QImage image(100, 10, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        QPainterPath path;
        path.addRect(0, 0, 100, 5);
        linearGradientFillFromPointToPointStartColorEndColor(painter, path, QPointF(10.9, 2),
                                                             QPointF(90.7, 2), Qt::red, Qt::blue);
    }
    // The fractional ends act as if rounded down: 10.9 lets column 10 be fully covered, and 90.7
    // leaves column 90 empty. Row 7 is blank because the path is only 5 high.
    EXPECT_EQ(qAlpha(pixel(image, 9, 2)), 0);
    EXPECT_EQ(qAlpha(pixel(image, 90, 2)), 0);
    EXPECT_EQ(qAlpha(pixel(image, 50, 7)), 0);
    EXPECT_EQ(qAlpha(pixel(image, 10, 2)), 255);
    EXPECT_GT(qRed(pixel(image, 10, 2)), 250);
    const QRgb middle = pixel(image, 50, 2);
    EXPECT_EQ(qAlpha(middle), 255);
    EXPECT_NEAR(qRed(middle), 128, 4);
    EXPECT_NEAR(qBlue(middle), 128, 4);
    EXPECT_GT(qBlue(pixel(image, 89, 2)), 245);
}

TEST(WBBezierPathAdditions, GradientChannelsGoLinearlyOnTheirOwn)
{
    QImage image(101, 1, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        QPainterPath path;
        path.addRect(0, 0, 101, 1);
        linearGradientFillFromPointToPointStartColorEndColor(
            painter, path, QPointF(0, 0), QPointF(101, 0), QColor(255, 0, 0, 255),
            QColor(0, 0, 255, 0));
    }
    // The centre of pixel 50 is 50.5 / 101, exactly halfway. Blending premultiplied colours
    // instead would give pure red at half alpha here, with no blue.
    const QRgb middle = pixel(image, 50, 0);
    EXPECT_NEAR(qAlpha(middle), 128, 4);
    EXPECT_NEAR(qRed(middle), 128, 6);
    EXPECT_NEAR(qBlue(middle), 128, 6);
}

TEST(WBImageAdditions, GradientImageRows)
{
    const QImage image = gradientImageOfHeightStartColorEndColor(4, QColor::fromRgbF(1, 0, 0, 1),
                                                                 QColor::fromRgbF(0, 0, 1, 0));
    ASSERT_EQ(image.size(), QSize(1, 4));
    // Bytes are red, green, blue, alpha, not multiplied by alpha. The step is row / height, so row
    // 1 has 255 * 0.75 = 191 red and the last row stops a quarter short of the end colour.
    const uchar expected[4][4] = {
        {255, 0, 0, 255}, {191, 0, 64, 191}, {128, 0, 128, 128}, {64, 0, 191, 64}};
    for (int row = 0; row < 4; ++row)
        for (int channel = 0; channel < 4; ++channel)
            EXPECT_EQ(image.constScanLine(row)[channel], expected[row][channel])
                << row << " " << channel;

    const QColor same(10, 20, 30, 40);
    const QImage flat = gradientImageOfHeightStartColorEndColor(3, same, same);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(flat.constScanLine(row)), 4),
                  QByteArray("\x0a\x14\x1e\x28", 4));

    try {
        // HSV black is the same visible colour as RGB black, so it is the QColor's spec that gets
        // refused, not its value.
        gradientImageOfHeightStartColorEndColor(2, Qt::red, QColor::fromHsv(0, 0, 0));
        ADD_FAILURE() << "an HSV colour was taken";
    } catch (const WBProgrammingError& error) {
        EXPECT_EQ(error.reason(),
                  QLatin1String("Colorspace HSV of endColor not supported in "
                                "-[NSImage gradientImageOfHeight:startColor:endColor]"));
    }
    EXPECT_THROW(gradientImageOfHeightStartColorEndColor(2, QColor::fromCmyk(0, 0, 0, 0), Qt::red),
                 WBProgrammingError);
    EXPECT_EQ(sizeRect(image), QRectF(0, 0, 1, 4));
    EXPECT_EQ(pixelSizeRect(image), QRectF(0, 0, 1, 4));
}

TEST(WBImageAdditions, ReflectionIsUpsideDownAndFadesTowardTheBottom)
{
    QImage source(4, 8, QImage::Format_ARGB32);
    source.fill(Qt::blue);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            source.setPixel(x, y, qRgb(255, 0, 0));
    QImage target(4, 8, QImage::Format_ARGB32);
    target.fill(Qt::transparent);
    {
        QPainter painter(&target);
        drawVerticalReflectionInRectFromRectTopAlphaBottomAlpha(painter, source, QRectF(0, 0, 4, 8),
                                                                QRectF(0, 0, 4, 8), 1.0, 0.0);
    }
    // The source's blue bottom row lands on top and its red top row at the bottom. Sampled at row
    // centres, alpha would be about 239 and 16, within the bounds below.
    const QRgb top = pixel(target, 1, 0), bottom = pixel(target, 1, 7);
    EXPECT_GT(qBlue(top), qRed(top));
    EXPECT_GT(qRed(bottom), qBlue(bottom));
    EXPECT_GT(qAlpha(top), 220);
    EXPECT_LT(qAlpha(bottom), 35);
}

TEST(WBViewAdditions, PictureAndRemovalOfChildren)
{
    QWidget view;
    view.resize(20, 10);
    auto* child = new QWidget(&view);
    child->setGeometry(0, 0, 10, 10);
    // A plain child widget paints its palette's Window colour only with this set; without it the
    // green would be missing from the picture.
    child->setAutoFillBackground(true);
    QPalette palette = child->palette();
    palette.setColor(QPalette::Window, Qt::green);
    child->setPalette(palette);

    const QImage picture = WBViewAdditions::imageFromContents(&view);
    EXPECT_EQ(picture.pixel(5, 5), qRgb(0, 255, 0));
    EXPECT_EQ(qAlpha(picture.pixel(15, 5)), 0);

    QPointer<QWidget> watched(child);
    WBViewAdditions::removeSubviews(&view);
    EXPECT_TRUE(view.findChildren<QWidget*>().isEmpty());
    // No event loop runs here, so deferred deletions must be sent by hand. The null pointer then
    // shows that the child was destroyed, not merely detached.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
}
