#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QRect>

#include <algorithm>
#include <cmath>

// How readable what a picture shows is: contrast ratios as WCAG 2 defines them (1 to 21; text
// needs 4.5), measured on the pixels drawn.

// The relative luminance of a colour (sRGB).
inline double WBLuminance(QRgb colour)
{
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(colour)) + 0.7152 * linear(qGreen(colour)) +
           0.0722 * linear(qBlue(colour));
}

inline double WBContrast(QRgb a, QRgb b)
{
    const double la = WBLuminance(a);
    const double lb = WBLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of text drawn in an area of the picture: its commonest colour is the ground, the
// colour that stands out most from it the text (the core of a glyph's stroke); 1 when the area
// shows one colour only.
inline double WBTextContrast(const QImage& picture, const QRect& area)
{
    const QRect inside = area & picture.rect();
    QHash<QRgb, int> counts;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[picture.pixel(x, y) | 0xff000000u];
    if (counts.isEmpty())
        return 1.0;
    QRgb ground = counts.begin().key();
    for (auto it = counts.begin(); it != counts.end(); ++it)
        if (it.value() > counts.value(ground))
            ground = it.key();
    double most = 1.0;
    for (auto it = counts.begin(); it != counts.end(); ++it)
        most = std::max(most, WBContrast(it.key(), ground));
    return most;
}
