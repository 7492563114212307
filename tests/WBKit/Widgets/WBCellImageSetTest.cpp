/*
 * Checks how an image set chooses among the variants of a name from its cell's pressed and enabled
 * state, the graphite tint and whether the application is active. The fixture registers tiny
 * images whose colour stands for a name, so a returned image can be turned back into the name it
 * was found under. The tint, the activation and the image cache are static and outlive a test, so
 * TearDown puts them back.
 */
#include "WBCellImageSet.h"
#include "WBImageCache.h"
#include "WBImageSetCell.h"

#include <gtest/gtest.h>

namespace {

// The image set asks the cell through the two overrides, so a test changes the state by assigning
// the fields, even after the set has been created.
class FakeCell : public WBImageSetCell
{
public:
    bool cellIsHighlighted() const override { return highlighted; }
    bool cellIsEnabled() const override { return enabled; }
    bool highlighted = false;
    bool enabled = true;
};

// Registers 1x1 images whose colour encodes their index among the names.
class WBCellImageSetTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        WBImageCache::clear();
        WBCellImageSet::setGraphiteTint(false);
        WBCellImageSet::p_didBecomeActive();
    }

    void registerNames(const QStringList& names)
    {
        mNames = names;
        for (int i = 0; i < names.size(); ++i) {
            QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
            // The red channel holds the index plus one, so index 0 gives red 1 and nameOf takes
            // the one off again; more than 255 names would not fit in the channel.
            image.fill(QColor(i + 1, 0, 0));
            WBImageCache::setImage(names[i], image);
        }
    }

    QString nameOf(const QImage& image) const
    {
        if (image.isNull())
            return QStringLiteral("(none)");
        return mNames.value(image.pixelColor(0, 0).red() - 1);
    }

private:
    QStringList mNames;
};

struct Case
{
    const char* what;
    QStringList names;
    bool graphite;
    bool highlighted;
    bool enabled;
    bool active;
    const char* expected;
};

} // namespace

TEST_F(WBCellImageSetTest, PicksTheImageOfTheStateTintAndActivation)
{
    const QString k = QStringLiteral("k");
    const QStringList full = {k,          k + "-N-b", k + "-N",   k + "-P-b", k + "-P",
                              k + "-D-b", k + "-D",   k + "-I-b", k + "-I",   k + "-N-g",
                              k + "-P-g", k + "-D-g", k + "-I-g"};
    // The rows show the order of the choice: pressed comes before disabled, and disabled before
    // inactive. Within a state the tint's own image comes first, then the plain one, so graphite
    // without k-N-g gives k-N and passes over k-N-b. The base image stands in for a missing state
    // before the normal image does: with k and k-N-g a pressed graphite cell gets k, and k-N-g is
    // used when k is missing too.
    const std::vector<Case> cases = {
        {"only the base image, normal", {k}, false, false, true, true, "k"},
        {"only the base image, pressed graphite", {k}, true, true, true, true, "k"},
        {"only the base image, disabled", {k}, false, false, false, true, "k"},
        {"only the base image, inactive", {k}, true, false, true, false, "k"},
        {"pressed without graphite twin", {k, k + "-P"}, true, true, true, true, "k-P"},
        {"no pressed image at all: graphite normal",
         {k + "-N", k + "-N-g"},
         true,
         true,
         true,
         true,
         "k-N-g"},
        {"the base image is the pressed image", {k, k + "-N-g"}, true, true, true, true, "k"},
        {"default-tint state image", full, false, false, true, true, "k-N-b"},
        {"graphite state image", full, true, false, true, true, "k-N-g"},
        {"-b is only for the default tint",
         {k, k + "-N-b", k + "-N"},
         true,
         false,
         true,
         true,
         "k-N"},
        {"pressed wins over disabled", full, false, true, false, true, "k-P-b"},
        {"disabled", full, false, false, false, true, "k-D-b"},
        {"disabled stays disabled while inactive", full, false, false, false, false, "k-D-b"},
        {"inactive application", full, false, false, true, false, "k-I-b"},
        {"inactive graphite", full, true, false, true, false, "k-I-g"},
        {"no inactive image at all: normal", {k + "-N"}, false, false, true, false, "k-N"},
        {"the base image is the inactive image", {k, k + "-N"}, false, false, true, false, "k"},
        {"no disabled image at all: graphite normal",
         {k + "-N-g"},
         true,
         false,
         false,
         true,
         "k-N-g"},
    };
    for (const Case& c : cases) {
        // Names left from the row before would be found as fallbacks and change the choice.
        WBImageCache::clear();
        registerNames(c.names);
        FakeCell cell;
        cell.highlighted = c.highlighted;
        cell.enabled = c.enabled;
        WBCellImageSet::setGraphiteTint(c.graphite);
        if (c.active)
            WBCellImageSet::p_didBecomeActive();
        else
            WBCellImageSet::p_didResignActive();
        const auto set = WBCellImageSet::imageSetWithName(k, &cell);
        EXPECT_EQ(nameOf(set->image()), QString::fromLatin1(c.expected)) << c.what;
    }
}

TEST_F(WBCellImageSetTest, UnknownNameGivesNoImagesAndStateChangesFollowTheCell)
{
    FakeCell cell;
    const auto missing = WBCellImageSet::imageSetWithName(QStringLiteral("nothing-here"), &cell);
    EXPECT_TRUE(missing->image().isNull());

    registerNames({QStringLiteral("b"), QStringLiteral("b-P"), QStringLiteral("b-D")});
    const auto set = WBCellImageSet::imageSetWithName(QStringLiteral("b"), &cell);
    EXPECT_EQ(nameOf(set->image()), QStringLiteral("b"));
    cell.highlighted = true;
    EXPECT_EQ(nameOf(set->image()), QStringLiteral("b-P"));
    // Pressed has to be taken back first, because it wins over disabled.
    cell.highlighted = false;
    cell.enabled = false;
    EXPECT_EQ(nameOf(set->image()), QStringLiteral("b-D"));
}

TEST_F(WBCellImageSetTest, ImagesAreLoadedWhenTheNameIsSet)
{
    registerNames({QStringLiteral("c")});
    FakeCell cell;
    const auto set = WBCellImageSet::imageSetWithName(QStringLiteral("c"), &cell);
    // With the cache empty, the image can come only from what the set took in when it was created.
    WBImageCache::clear();
    EXPECT_EQ(nameOf(set->image()), QStringLiteral("c"));
}
