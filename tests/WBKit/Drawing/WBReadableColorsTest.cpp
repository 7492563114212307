// Readable colours: the contrast of two colours, and a background or a text colour moved until
// text reads on it, measured against colours known from WCAG's formula.

#include "WBReadableColors.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

using namespace WBReadableColors;

const QColor kWhite(Qt::white);
const QColor kBlack(Qt::black);
// Fusion's selection, which white text reads on at 3.69:1 only.
const QColor kFusionHighlight(0x30, 0x8c, 0xc6);

TEST(WBReadableColors, ContrastIsWcagsRatio)
{
    // The ratio is (lighter + 0.05) / (darker + 0.05) in relative luminance, so white and black
    // give 1.05 / 0.05 = 21 in either order, and equal colours give 1.
    EXPECT_NEAR(contrast(kWhite, kBlack), 21.0, 1e-9);
    EXPECT_NEAR(contrast(kBlack, kWhite), 21.0, 1e-9);
    EXPECT_NEAR(contrast(kWhite, kWhite), 1.0, 1e-9);
    EXPECT_NEAR(contrast(kWhite, kFusionHighlight), 3.69, 0.01);
    EXPECT_NEAR(contrast(QColor(0x99, 0x99, 0x99), kFusionHighlight), 1.29, 0.01);
    // This grey falls just short of WCAG's 4.5 for body text; the tolerance is tight enough to
    // tell 4.48 from 4.5.
    EXPECT_NEAR(contrast(QColor(0x77, 0x77, 0x77), kWhite), 4.48, 0.01);
}

TEST(WBReadableColors, ABackgroundMovesAwayFromItsTextJustFarEnough)
{
    struct Case
    {
        QColor background;
        QColor text;
        bool darker; // the background gets darker (else lighter)
    };
    // White text should push its background darker and near-black text should push it lighter. The
    // last background is a pure grey, which has no hue, so the hue check below skips it.
    for (const Case& c : {Case{kFusionHighlight, kWhite, true},
                          // A dark theme's light selection under dark text.
                          Case{QColor(0x2a, 0x5f, 0xb0), QColor(0x10, 0x10, 0x10), false},
                          Case{QColor(0x80, 0x80, 0x80), kWhite, true}}) {
        const QColor moved = backgroundFor(c.background, c.text);
        EXPECT_GE(contrast(moved, c.text), kTextContrast) << moved.name().toStdString();
        // The upper bound keeps the move small: going straight to black or white would satisfy the
        // minimum but lose the colour.
        EXPECT_LT(contrast(moved, c.text), kTextContrast + 0.4) << moved.name().toStdString();
        // An unmoved background would also count as not darker, so it is the contrast check above
        // that proves the second case moved.
        EXPECT_EQ(moved.lightness() < c.background.lightness(), c.darker);
        // The same colour, only darker or lighter.
        if (c.background.saturation() > 0) {
            // Rounding to 8-bit channels can shift the hue by a degree or so when only the
            // lightness changes.
            EXPECT_NEAR(moved.hue(), c.background.hue(), 3);
        }
        EXPECT_GE(contrast(selectionFor(c.background, c.text), c.text), kSelectionContrast);
    }
    // A pair that reads already stays, and so does a see-through background.
    EXPECT_EQ(backgroundFor(QColor(0x1f, 0x4e, 0x79), kWhite), QColor(0x1f, 0x4e, 0x79));
    EXPECT_EQ(backgroundFor(Qt::transparent, kWhite), QColor(Qt::transparent));
}

TEST(WBReadableColors, TextMovesTowardWhicheverOfBlackAndWhiteStandsOut)
{
    const QColor grey(0xd4, 0xd4, 0xd4);
    // Red on this grey starts at about 2.7:1. Black reaches about 14:1 against the grey and white
    // only 1.5:1, so the red must darken while keeping its hue.
    const QColor red = textOn(QColor(255, 0, 0), grey);
    EXPECT_GE(contrast(red, grey), kTextContrast);
    EXPECT_EQ(red.hue(), 0);
    EXPECT_LT(red.red(), 255);
    // On a dark background white stands out more, so this text, at about 2.6:1, has to get
    // lighter.
    const QColor onDark = textOn(QColor(0x60, 0x60, 0x60), QColor(0x20, 0x20, 0x20));
    EXPECT_GE(contrast(onDark, QColor(0x20, 0x20, 0x20)), kTextContrast);
    EXPECT_GT(onDark.lightness(), 0x60);
    EXPECT_EQ(textOn(kBlack, grey), kBlack);
}

TEST(WBReadableColors, AWidgetsSelectionReadsInEveryColourGroup)
{
    QWidget widget;
    QPalette palette = widget.palette();
    // A palette stores its colours separately for each group, so the pair is set in all three and
    // all three are read back.
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Highlight, kFusionHighlight);
        palette.setColor(group, QPalette::HighlightedText, kWhite);
    }
    widget.setPalette(palette);
    makeSelectionReadable(&widget);
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        EXPECT_GE(contrast(widget.palette().color(group, QPalette::Highlight),
                           widget.palette().color(group, QPalette::HighlightedText)),
                  kSelectionContrast)
            << group;
}

TEST(WBReadableColors, TheApplicationsMenusSelectionsAndPlaceholdersRead)
{
    // The style's own: white on #308cc6 (3.69:1), a placeholder of half-opaque text (4.0:1).
    ASSERT_LT(contrast(QApplication::palette("QMenu").color(QPalette::Highlight),
                       QApplication::palette("QMenu").color(QPalette::HighlightedText)),
              kTextContrast);
    // This works application-wide, so the style's own colours are checked before it, and the menu
    // and field are created after it to pick up the new palettes.
    makeApplicationReadable();
    QMenu menu;
    QLineEdit field;
    field.setPlaceholderText(QStringLiteral("Search"));
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        EXPECT_GE(contrast(menu.palette().color(group, QPalette::Highlight),
                           menu.palette().color(group, QPalette::HighlightedText)),
                  kSelectionContrast)
            << group;
        const QColor base = field.palette().color(group, QPalette::Base);
        const QColor placeholder = field.palette().color(group, QPalette::PlaceholderText);
        // The ratio against Base describes what is seen only when the text is opaque, because
        // see-through text blends with what lies beneath.
        EXPECT_EQ(placeholder.alpha(), 255) << group;
        EXPECT_GE(contrast(placeholder, base), kTextContrast) << group;
    }
}

} // namespace
