/*
 * Checks the images that the program draws with and the cache that hands them out. Two tests look
 * images up by name and check their sizes and their opacity, and the third checks the rules of the
 * cache itself. An image registered under a name hides the file of that name, so the lookups need
 * a cache in which no earlier test has left such an image.
 */
#include "WBImageCache.h"

#include <gtest/gtest.h>

namespace {

// One group of images with the bounds that hold for each of them. The bounds are inclusive, so an
// equal minimum and maximum, as for the 8 x 7 speed_knob, demand an exact size.
struct Wanted
{
    QStringList names;
    int minWidth;
    int minHeight;
    int maxWidth;
    int maxHeight;
};

// Pairs each group with each suffix, so two groups and two suffixes give four names; an empty
// suffix keeps the bare group name.
QStringList withSuffixes(const QStringList& groups, const QStringList& suffixes)
{
    QStringList names;
    for (const QString& group : groups)
        for (const QString& suffix : suffixes)
            names << group + suffix;
    return names;
}

} // namespace

// Every image the program names exists, at the sizes its slicing needs.
TEST(WBProgramImages, AreThereAtTheSizesTheirDrawingNeeds)
{
    // Far above the size of these images, so a maximum of this value sets no limit in practice.
    constexpr int any = 1 << 20;
    const std::vector<Wanted> wanted = {
        {{QStringLiteral("windowTop"), QStringLiteral("windowBottom")}, 10, 2, any, any},
        {{QStringLiteral("movieSlider")}, 14, 10, any, 10},
        {{QStringLiteral("movieSliderKnob")}, 6, 6, 6, 6},
        {{QStringLiteral("progress_back")}, 1, 25, any, any},
        {{QStringLiteral("meterbar"), QStringLiteral("meterbar_red")}, 1, 6, any, any},
        {{QStringLiteral("speed_knob")}, 8, 7, 8, 7},
        {{QStringLiteral("time_lcd"), QStringLiteral("time_lcd_l")}, 17, 1, any, any},
        {withSuffixes({QStringLiteral("vslider"), QStringLiteral("vslider_l")},
                      {QString(), QStringLiteral("-D")}),
         11, 1, any, 16},
        {withSuffixes({QStringLiteral("vknob"), QStringLiteral("vknob_l")},
                      {QString(), QStringLiteral("-P"), QStringLiteral("-D")}),
         1, 1, any, 16},
        {{QStringLiteral("record_n"), QStringLiteral("record_p")}, 16, 16, any, any},
        {withSuffixes({QStringLiteral("stop"), QStringLiteral("pause"), QStringLiteral("play")},
                      {QStringLiteral("_n"), QStringLiteral("_i"), QStringLiteral("_p")}),
         16, 16, any, any},
        {withSuffixes({QStringLiteral("nplay"), QStringLiteral("npause"), QStringLiteral("nprev"),
                       QStringLiteral("nnext")},
                      {QStringLiteral("_n"), QStringLiteral("_i"), QStringLiteral("_p"),
                       QStringLiteral("_l_n"), QStringLiteral("_l_i"), QStringLiteral("_l_p")}),
         16, 16, any, any},
    };
    for (const Wanted& group : wanted) {
        QSize first;
        for (const QString& name : group.names) {
            const QImage image = WBImageCache::image(name);
            ASSERT_FALSE(image.isNull()) << name.toStdString();
            EXPECT_GE(image.width(), group.minWidth) << name.toStdString();
            EXPECT_GE(image.height(), group.minHeight) << name.toStdString();
            EXPECT_LE(image.width(), group.maxWidth) << name.toStdString();
            EXPECT_LE(image.height(), group.maxHeight) << name.toStdString();
            // The states of one control share one size.
            if (first.isEmpty())
                first = image.size();
            // In the other groups of two, such as windowTop and windowBottom, the sizes may
            // differ. The record images are also just two, but they are states of one control and
            // so are picked out by name.
            if (group.names.size() > 2 || name.startsWith(QStringLiteral("record"))) {
                EXPECT_EQ(image.size(), first) << name.toStdString();
            }
        }
    }
}

TEST(WBProgramImages, CopiedAndStretchedPiecesAreOpaque)
{
    // The speed knob is copied, not blended, and the bands and the well are stretched
    // behind everything else.
    for (const char* name : {"speed_knob", "windowTop", "windowBottom", "progress_back"}) {
        const QImage image = WBImageCache::image(QString::fromLatin1(name));
        ASSERT_FALSE(image.isNull()) << name;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ASSERT_EQ(image.pixelColor(x, y).alpha(), 255) << name << " " << x << "," << y;
    }
}

TEST(WBImageCache, MissingNamesGiveNullImagesAndRegisteredOnesWin)
{
    EXPECT_TRUE(WBImageCache::image(QStringLiteral("no-such-image")).isNull());
    // A path in the name is not followed, although windowTop itself is found just below.
    EXPECT_TRUE(WBImageCache::image(QStringLiteral("../images/windowTop")).isNull());
    EXPECT_TRUE(WBImageCache::image(QString()).isNull());
    const QImage file = WBImageCache::image(QStringLiteral("windowTop"));
    ASSERT_FALSE(file.isNull());
    // An equal cache key shows that the second call hands out the stored image and has not loaded
    // the file again.
    EXPECT_EQ(WBImageCache::image(QStringLiteral("windowTop")).cacheKey(), file.cacheKey());
    QImage replacement(3, 3, QImage::Format_ARGB32_Premultiplied);
    replacement.fill(Qt::red);
    WBImageCache::setImage(QStringLiteral("windowTop"), replacement);
    EXPECT_EQ(WBImageCache::image(QStringLiteral("windowTop")).size(), QSize(3, 3));
    // Registering a null image takes the replacement away, and the name leads to the file again.
    WBImageCache::setImage(QStringLiteral("windowTop"), QImage());
    EXPECT_EQ(WBImageCache::image(QStringLiteral("windowTop")).size(), file.size());
    WBImageCache::clear();
}
