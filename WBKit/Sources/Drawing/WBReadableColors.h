#pragma once

#include <QColor>
#include <QRect>

class QImage;
class QWidget;

// Colours of text that stay readable on what the text is drawn on, a selection above all: at
// least the contrast that text needs (WCAG's 4.5:1), found by moving the one colour toward
// black or white. A pair that has it already is left as it is, and so is a pair on a background
// that is not opaque (what shows through it is not known).
namespace WBReadableColors {

constexpr double kTextContrast = 4.5;
// What text on a shaded surface is made for (a selection, a badge's pill): a style may shade a
// selection (Fusion lightens a tall row's top, and tints the cell that has the keyboard's
// focus, its text too), and the text keeps its contrast all over it.
constexpr double kSelectionContrast = 5.4;

// The contrast ratio of two opaque colours (WCAG 2), from 1 to 21.
double contrast(const QColor& a, const QColor& b);
// The background moved away from the text (darker under light text, lighter under dark text)
// until the text has the contrast on it.
QColor backgroundFor(const QColor& background, const QColor& text, double contrast = kTextContrast);
// The same for a selection under its text.
inline QColor selectionFor(const QColor& selection, const QColor& text)
{
    return backgroundFor(selection, text, kSelectionContrast);
}
// The text moved toward black or white, whichever stands out more from the background, until
// it has the contrast there.
QColor textOn(const QColor& text, const QColor& background, double contrast = kTextContrast);
// A see-through colour as it shows on an opaque background.
QColor seenOn(const QColor& colour, const QColor& background);
// The lightest colour of the image in the area (all of it when the area is empty), what text
// on a shaded face must read on; the fallback for an image that is not there.
QColor lightestIn(const QImage& image, const QColor& fallback, const QRect& area = QRect());
// The widget's selection, in each colour group: its highlight as a selection under its
// highlighted text.
void makeSelectionReadable(QWidget* widget);
// The same for the application's palette, its menus' too, and its fields' placeholder text on
// their base, for every widget that sets no colours of its own.
void makeApplicationReadable();

} // namespace WBReadableColors
