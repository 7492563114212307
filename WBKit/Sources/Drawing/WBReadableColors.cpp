/*
 * Measures the contrast of two colours from their luminance and shifts a colour toward black or
 * white until a wanted ratio is reached. backgroundFor and textOn pick the direction and leave the
 * stepping to movedUntilReadable. The palette functions apply this to selection colours and, for
 * the whole application, to placeholder text.
 */
#include "WBReadableColors.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QWidget>

#include <cmath>

namespace {

double luminance(const QColor& colour)
{
    // Undoes the sRGB curve, as the weights below apply to linear light. They add up to 1, so
    // black gives 0 and white 1.
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

QColor mixed(const QColor& from, const QColor& to, double share)
{
    const auto channel = [share](double a, double b) { return a + (b - a) * share; };
    return QColor::fromRgbF(float(channel(from.redF(), to.redF())),
                            float(channel(from.greenF(), to.greenF())),
                            float(channel(from.blueF(), to.blueF())));
}

// The colour moved toward the target in small steps until it has the contrast on the other.
QColor movedUntilReadable(const QColor& colour, const QColor& target, const QColor& other,
                          double wanted)
{
    // Each step mixes from the original colour, so step 25 is halfway and step 50 is the target
    // itself, where it stops even if the ratio is not reached. A colour that is readable already
    // comes back unchanged.
    constexpr int kSteps = 50;
    QColor moved = colour;
    for (int step = 1; step <= kSteps && WBReadableColors::contrast(moved, other) < wanted; ++step)
        moved = mixed(colour, target, double(step) / kSteps);
    return moved;
}

QPalette readableSelection(QPalette palette)
{
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(
            group, QPalette::Highlight,
            WBReadableColors::selectionFor(palette.color(group, QPalette::Highlight),
                                           palette.color(group, QPalette::HighlightedText)));
    return palette;
}

} // namespace

namespace WBReadableColors {

double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // Black and white give 1.05 / 0.05 = 21, equal colours 1. The added 0.05 also keeps the
    // divisor above zero.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor backgroundFor(const QColor& background, const QColor& text, double wanted)
{
    // What shows through a background that is not opaque is not known here.
    if (background.alpha() < 255)
        return background;
    const QColor away =
        luminance(text) > luminance(background) ? QColor(Qt::black) : QColor(Qt::white);
    return movedUntilReadable(background, away, text, wanted);
}

QColor textOn(const QColor& text, const QColor& background, double wanted)
{
    if (background.alpha() < 255)
        return text;
    // Heads for the end with more contrast: on a background of luminance 0.5, black gives 0.55 /
    // 0.05 = 11 and white 1.05 / 0.55, about 1.9, so black is chosen.
    const QColor toward = contrast(Qt::black, background) >= contrast(Qt::white, background)
                              ? QColor(Qt::black)
                              : QColor(Qt::white);
    return movedUntilReadable(text, toward, background, wanted);
}

QColor seenOn(const QColor& colour, const QColor& background)
{
    // Black at half alpha on white comes out as mid grey, opaque.
    return mixed(background, QColor(colour.rgb()), colour.alphaF());
}

QColor lightestIn(const QImage& image, const QColor& fallback, const QRect& area)
{
    if (image.isNull())
        return fallback;
    // An empty area means the whole image; one entirely outside the image leaves no pixels, and
    // the result is black.
    const QRect part = area.isEmpty() ? image.rect() : area & image.rect();
    QColor lightest = Qt::black;
    for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x)
            if (image.pixelColor(x, y).lightnessF() > lightest.lightnessF())
                lightest = image.pixelColor(x, y);
    return lightest;
}

void makeSelectionReadable(QWidget* widget)
{
    widget->setPalette(readableSelection(widget->palette()));
}

void makeApplicationReadable()
{
    QPalette palette = readableSelection(QApplication::palette());
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        const QColor base = palette.color(group, QPalette::Base);
        // Translucent placeholder text is first flattened onto the base, since contrast ignores
        // alpha and would rate it as solid.
        palette.setColor(
            group, QPalette::PlaceholderText,
            textOn(seenOn(palette.color(group, QPalette::PlaceholderText), base), base));
    }
    QApplication::setPalette(palette);
    // Menus and pop-up lists may have a palette of their own from the platform's theme.
    QApplication::setPalette(readableSelection(QApplication::palette("QMenu")), "QMenu");
}

} // namespace WBReadableColors
