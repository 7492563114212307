// The program's generated icons as the desktop gets them: one icon of every drawn size, and a
// status icon that stands out from dark and light panels alike.

#include "WBIconFamily.h"
#include "WBContrast.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

QList<int> sizesOf(const QIcon& icon)
{
    QList<int> sizes;
    for (const QSize& size : icon.availableSizes()) {
        EXPECT_EQ(size.width(), size.height());
        sizes << size.width();
    }
    std::sort(sizes.begin(), sizes.end());
    return sizes;
}

// The share of the icon's square, drawn on the background, that differs from the background by
// a contrast of at least 3:1 (the usual floor for a graphic to be made out).
double standingOut(const QImage& icon, QRgb background)
{
    QImage composed(icon.size(), QImage::Format_RGB32);
    composed.fill(background);
    {
        QPainter painter(&composed);
        painter.drawImage(0, 0, icon);
    }
    int count = 0;
    for (int y = 0; y < composed.height(); ++y)
        for (int x = 0; x < composed.width(); ++x)
            count += WBContrast(composed.pixel(x, y), background) >= 3.0;
    return double(count) / (composed.width() * composed.height());
}

} // namespace

TEST(WBIconFamily, GathersTheImageAndItsSizedTwins)
{
    EXPECT_EQ(sizesOf(WBIconFamily::icon(QStringLiteral("menuIcon"))),
              QList<int>({16, 22, 24, 32, 48}));
    EXPECT_EQ(sizesOf(WBIconFamily::icon(QStringLiteral("appIcon"))),
              QList<int>({16, 22, 24, 32, 48, 64, 128, 256}));
}

TEST(WBIconFamily, ImagesCanStopAtASize)
{
    QList<int> widths;
    for (const QImage& image : WBIconFamily::images(QStringLiteral("appIcon"), 128))
        widths << image.width();
    EXPECT_EQ(widths, QList<int>({16, 22, 24, 32, 48, 64, 128}));
    EXPECT_TRUE(WBIconFamily::images(QStringLiteral("appIcon"), 8).isEmpty());
}

TEST(WBIconFamily, UnknownAndPathNamesGiveANullIcon)
{
    EXPECT_TRUE(WBIconFamily::icon(QStringLiteral("noSuchIcon")).isNull());
    EXPECT_TRUE(WBIconFamily::icon(QStringLiteral("../images/menuIcon")).isNull());
    EXPECT_TRUE(WBIconFamily::icon(QString()).isNull());
}

struct PanelCase
{
    int size;
    const char* panel;
    QRgb background;
};

class WBStatusIconOnPanels : public testing::TestWithParam<PanelCase>
{
};

TEST_P(WBStatusIconOnPanels, StandsOutFromThePanel)
{
    const PanelCase& panel = GetParam();
    const QImage icon =
        WBIconFamily::icon(QStringLiteral("menuIcon")).pixmap(panel.size, panel.size).toImage();
    ASSERT_EQ(icon.size(), QSize(panel.size, panel.size));
    // The disc, less the glyph on it, makes up close to half the square or more; a glyph of one
    // colour alone would vanish on one of the panels.
    EXPECT_GE(standingOut(icon, panel.background), 0.4) << panel.panel;
}

INSTANTIATE_TEST_SUITE_P(Sizes, WBStatusIconOnPanels, testing::ValuesIn([] {
                             std::vector<PanelCase> cases;
                             for (int size : {16, 22, 24, 32, 48}) {
                                 cases.push_back({size, "dark", qRgb(0x2b, 0x2d, 0x31)});
                                 cases.push_back({size, "black", qRgb(0, 0, 0)});
                                 cases.push_back({size, "light", qRgb(0xee, 0xee, 0xec)});
                                 cases.push_back({size, "white", qRgb(0xff, 0xff, 0xff)});
                             }
                             return cases;
                         }()),
                         [](const testing::TestParamInfo<PanelCase>& info) {
                             return std::string(info.param.panel) + "_" +
                                    std::to_string(info.param.size);
                         });
