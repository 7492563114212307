// Draws every bitmap image of the program (window bands, sliders, buttons, meter, LCD, action
// icons, the reminder clock, preference toolbar images, the program's icon and the status
// item's) into a folder as PNG files. Usage: wbimagegen <folder>

#include "WBClockImages.h"
#include "WBFiredReminderImages.h"
#include "WBNotesImages.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QString>

#include <cmath>
#include <cstdio>

namespace {

// Set once by main before the first save(), which puts it in front of every file name.
QString gFolder;
// Stays true after the first failed write. The remaining images are still drawn and saved, and
// main turns the flag into the exit status at the end.
bool gFailed = false;

QImage canvas(int width, int height)
{
    // The constructor leaves the pixels undefined, so the fill below is what makes untouched areas
    // transparent. Premultiplied alpha is the format QPainter blends into fastest.
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Writes one image as <folder>/<name>.png. A second image with the same name would replace the
// first without a message, so names must be distinct across all the groups that main saves. A
// failure is reported and remembered, but does not stop the run.
void save(const QString& name, const QImage& image)
{
    const QString path = gFolder + QLatin1Char('/') + name + QStringLiteral(".png");
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "wbimagegen: cannot write %s\n", qPrintable(path));
        gFailed = true;
    }
}

// Blends all four channels linearly: t 0 gives a, 1 gives b. t is not clamped, so callers must
// keep it from 0 to 1, as they do by dividing a row by the last row's number.
QColor mix(const QColor& a, const QColor& b, double t)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t),
                            float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

// A fixed pseudo-random sequence, so that every build draws the same grain.
class Grain
{
public:
    // The seed alone decides the sequence; two objects with the same seed yield the same values.
    explicit Grain(unsigned seed) : mState(seed) {}
    double next()
    {
        // A linear congruential step that relies on unsigned arithmetic wrapping around, which is
        // well defined; a signed state would overflow. Its low bits repeat after short periods, so
        // the lowest 8 are dropped and the upper 24 are divided by 2^24, which gives a value from
        // 0 up to, but not including, 1.
        mState = mState * 1664525u + 1013904223u;
        return double(mState >> 8) / double(1u << 24);
    }

private:
    unsigned mState;
};

// ---------------------------------------------------------------------------------------------
// Window bands: graphite with horizontal brushed grain; every column alike except the outer ones,
// so that the stretched column and the ends match.

void drawBand(QImage& image, const QColor& top, const QColor& bottom, unsigned seed,
              int firstColumn, int lastColumn)
{
    // Each band starts a generator of its own, so its grain does not depend on which images were
    // drawn before it.
    Grain grain(seed);
    const int h = image.height();
    for (int y = 0; y < h; ++y) {
        // The first row gets exactly top and the last exactly bottom; an image of one row takes
        // top instead of dividing by zero.
        const double t = h > 1 ? double(y) / (h - 1) : 0.0;
        QColor row = mix(top, bottom, t);
        // One value per row, not per pixel: this makes the grain run horizontally and keeps the
        // columns alike. It lies within 0.0175 either side of zero, about 4 steps of 255.
        const double jitter = (grain.next() - 0.5) * 0.035;
        // The bounds keep a very dark or very light row within the range of a colour channel after
        // the jitter is added. Blue moves a tenth more than red and green, so the grain also
        // shifts slightly in hue.
        row = QColor::fromRgbF(float(qBound(0.0, row.redF() + jitter, 1.0)),
                               float(qBound(0.0, row.greenF() + jitter, 1.0)),
                               float(qBound(0.0, row.blueF() + jitter * 1.1, 1.0)));
        // The whole row is filled first, then the two edge columns are set over it. Both column
        // numbers must lie inside the image; columns beyond them keep the plain row colour.
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, row);
        // Outer edges a shade darker, as the rim of a metal plate.
        image.setPixelColor(firstColumn, y, row.darker(118));
        image.setPixelColor(lastColumn, y, row.darker(118));
    }
}

QImage windowTop()
{
    QImage image = canvas(10, 60);
    // Columns 0 and 9, the outermost of the ten, take the darker edge.
    drawBand(image, QColor(0x6c, 0x71, 0x79), QColor(0x3c, 0x40, 0x46), 7, 0, 9);
    // These three rows replace what the band put there, edge columns included, so they must be set
    // after drawBand(): a light line on top, and at the bottom a softer line above a dark one.
    for (int x = 0; x < 10; ++x) {
        image.setPixelColor(x, 0, QColor(0x8d, 0x93, 0x9c));
        image.setPixelColor(x, 59, QColor(0x1d, 0x1f, 0x23));
        image.setPixelColor(x, 58, QColor(0x50, 0x55, 0x5c));
    }
    return image;
}

QImage windowBottom()
{
    // Drawn one row low: row 0 meets the face above, the last row is never shown.
    QImage image = canvas(10, 24);
    // The darker edges go to columns 1 and 8 here, one in from each side, where windowTop() uses
    // the outermost ones.
    drawBand(image, QColor(0x4b, 0x4f, 0x56), QColor(0x30, 0x33, 0x38), 11, 1, 8);
    // Set after the band, as it overwrites its first two rows: a dark seam, then a highlight below
    // it.
    for (int x = 0; x < 10; ++x) {
        image.setPixelColor(x, 0, QColor(0x1d, 0x1f, 0x23));
        image.setPixelColor(x, 1, QColor(0x6a, 0x6f, 0x77));
    }
    return image;
}

// ---------------------------------------------------------------------------------------------
// Grooves and wells.

void drawGroove(QPainter& painter, const QRectF& r, double radius, const QColor& fillTop,
                const QColor& fillBottom, const QColor& rim)
{
    // Stays on after the return. volumeBar() depends on this, as it does not switch antialiasing
    // on itself.
    painter.setRenderHint(QPainter::Antialiasing);
    // A light lip under the groove makes it look cut in.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 46));
    // The lip reaches the bottom of r while the body drawn over it stops a pixel higher, so a
    // strip of it stays visible below. For a groove 10 high, the body with its rim covers y 0 to 9
    // and the lip shows from 9 to 10.
    painter.drawRoundedRect(r.adjusted(0, 1, 0, 0), radius, radius);
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    fill.setColorAt(0.0, fillTop);
    fill.setColorAt(1.0, fillBottom);
    painter.setBrush(fill);
    painter.setPen(QPen(rim, 1.0));
    // The half-pixel inset puts the 1-pixel rim exactly on a pixel row and column. The radius
    // shrinks by the same half so that the curve stays parallel to the outer edge.
    painter.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -1.5), radius - 0.5, radius - 0.5);
    // Inner shadow along the top.
    painter.setPen(QPen(QColor(0, 0, 0, 90), 1.0));
    // At 1.5 the line covers pixel row 1, just inside the rim in row 0. It begins and ends a
    // radius in from the sides to keep off the rounded corners.
    painter.drawLine(QPointF(r.left() + radius, r.top() + 1.5),
                     QPointF(r.right() - radius, r.top() + 1.5));
}

QImage movieSlider()
{
    QImage image = canvas(14, 10);
    QPainter painter(&image);
    // The body comes out 8 high with a corner radius of 4, so its ends are full half circles.
    // Between them about 5 pixels in the middle are straight.
    drawGroove(painter, QRectF(0, 0, 14, 10), 4.5, QColor(0x14, 0x16, 0x19),
               QColor(0x2a, 0x2d, 0x32), QColor(0x0c, 0x0d, 0x0f));
    return image;
}

QImage movieSliderKnob()
{
    QImage image = canvas(6, 6);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The gradient's centre lies up and left of the knob's own centre at 3, 3, which reads as
    // light falling from there.
    QRadialGradient face(QPointF(2.3, 2.0), 3.6);
    face.setColorAt(0.0, QColor(0xff, 0xff, 0xff));
    face.setColorAt(0.6, QColor(0xcf, 0xe9, 0xff));
    face.setColorAt(1.0, QColor(0x5f, 0xb8, 0xf0));
    painter.setBrush(face);
    painter.setPen(QPen(QColor(0x06, 0x2c, 0x4a, 200), 0.8));
    // The outline is 0.8 wide and centred on this ellipse, so it reaches 0.4 beyond it and just
    // fills the 6 pixels. A larger ellipse would be cut off at the edges.
    painter.drawEllipse(QRectF(0.4, 0.4, 5.2, 5.2));
    return image;
}

QImage progressBack()
{
    // A recessed mid-grey panel; each row is uniform, as the views stretch one column of it.
    QImage image = canvas(4, 26);
    const QColor top(0x72, 0x77, 0x7e);
    const QColor bottom(0x5b, 0x5f, 0x66);
    for (int y = 0; y < image.height(); ++y) {
        // The blend is worked out for all 26 rows, then replaced in three: a dark line and its
        // softer shadow at the top and a light line at the bottom. Row 24, the last to keep its
        // blend, is at 24/25 of the way to the bottom colour.
        QColor row = mix(top, bottom, double(y) / (image.height() - 1));
        if (y == 0)
            row = QColor(0x25, 0x27, 0x2b);
        else if (y == 1)
            row = QColor(0x50, 0x54, 0x5a);
        else if (y == image.height() - 1)
            row = QColor(0x94, 0x99, 0xa1);
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, row);
    }
    return image;
}

// ---------------------------------------------------------------------------------------------
// Level meter: segments 4 points wide (3 lit, 1 gap), 6 points high, tiled along the bar.

QImage meterSegment(const QColor& light, const QColor& dark)
{
    // All pixels are set directly, without a painter, so that no edge is blurred and segments tile
    // with sharp gaps.
    QImage image = canvas(4, 6);
    for (int y = 0; y < 6; ++y) {
        // The six rows give t as 0, 0.2, 0.4, 0.6, 0.8 and 1. Rows 0 and 1 run from a highlight
        // towards light, and rows 2 to 5 from just past light down to dark: row 2 is at 0.05 /
        // 0.65, about 8 percent of that way.
        const double t = y / 5.0;
        const QColor c = t < 0.35 ? mix(light.lighter(135), light, t / 0.35)
                                  : mix(light, dark, (t - 0.35) / 0.65);
        for (int x = 0; x < 3; ++x)
            image.setPixelColor(x, y, c);
        // The gap is a translucent third of the dark colour, not empty, so it keeps a trace of the
        // bar's hue. For the blue bar, 10, 92, 168 becomes 3, 30, 56.
        image.setPixelColor(3, y, QColor(dark.red() / 3, dark.green() / 3, dark.blue() / 3, 200));
    }
    return image;
}

// ---------------------------------------------------------------------------------------------
// Round buttons with a glyph.

enum class Glyph
{
    Record,
    Stop,
    Pause,
    Play,
    Previous,
    Next
};

// Filled with positional braces in recorderButtons() and playerButtons(), so a change in the order
// of the fields must be made there too.
struct ButtonLook
{
    // The face's gradient as seen when the button is up; roundButton() swaps the two ends when
    // pressed is set.
    QColor faceTop;
    QColor faceBottom;
    QColor rim;
    // Its own alpha has no effect, as roundButton() replaces it with glyphAlpha.
    QColor glyph;
    // From 0 to 1. It fades the glyph's shadow as well, so a dimmed glyph does not keep a
    // full-strength shadow.
    double glyphAlpha;
    // Changes the drawing, not just the colours: the gradient is turned over, the gloss left out
    // and the glyph moved down half a pixel.
    bool pressed;
};

void drawGlyph(QPainter& painter, Glyph glyph, const QRectF& box, const QColor& colour)
{
    // All positions are fractions of the box's width measured from its centre, so one description
    // serves the 34-pixel and the 26-pixel buttons. The box has to be square, as the height is not
    // looked at.
    const double cx = box.center().x();
    const double cy = box.center().y();
    const double s = box.width();
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // There is no default, so a new Glyph value needs a case here; without one the button has a
    // bare face.
    switch (glyph) {
    case Glyph::Record: {
        // The lighter spot sits up and left of the dot's centre to make it look round. In the
        // shadow pass the colour is black, which lighter() leaves black, so the same code serves
        // both passes.
        QRadialGradient dot(QPointF(cx - s * 0.07, cy - s * 0.09), s * 0.26);
        dot.setColorAt(0.0, colour.lighter(145));
        dot.setColorAt(1.0, colour);
        painter.setBrush(dot);
        painter.drawEllipse(QPointF(cx, cy), s * 0.21, s * 0.21);
        break;
    }
    case Glyph::Stop:
        painter.drawRoundedRect(QRectF(cx - s * 0.16, cy - s * 0.16, s * 0.32, s * 0.32), 1.5, 1.5);
        break;
    case Glyph::Pause:
        // The bars span -0.17 to -0.05 and 0.05 to 0.17 of the width, which leaves a gap of a
        // tenth between them.
        painter.drawRoundedRect(QRectF(cx - s * 0.17, cy - s * 0.18, s * 0.12, s * 0.36), 1, 1);
        painter.drawRoundedRect(QRectF(cx + s * 0.05, cy - s * 0.18, s * 0.12, s * 0.36), 1, 1);
        break;
    case Glyph::Play: {
        QPainterPath path;
        // The triangle reaches 0.12 to the left but 0.21 to the right, because its weight lies
        // near the upright side. The mean of its corners, (-0.12 - 0.12 + 0.21) / 3, is then only
        // 0.01 off the centre.
        path.moveTo(cx - s * 0.12, cy - s * 0.20);
        path.lineTo(cx + s * 0.21, cy);
        path.lineTo(cx - s * 0.12, cy + s * 0.20);
        path.closeSubpath();
        painter.drawPath(path);
        break;
    }
    case Glyph::Previous:
    case Glyph::Next: {
        // Both directions share one drawing: dir mirrors each horizontal offset about the centre,
        // so Previous is the exact reflection of Next.
        const double dir = glyph == Glyph::Next ? 1.0 : -1.0;
        QPainterPath path;
        for (int i = 0; i < 2; ++i) {
            const double x0 = cx + dir * (-s * 0.20 + i * s * 0.15);
            path.moveTo(x0, cy - s * 0.15);
            path.lineTo(x0 + dir * s * 0.16, cy);
            path.lineTo(x0, cy + s * 0.15);
            path.closeSubpath();
        }
        painter.drawPath(path);
        // The bar stands just past the tip of the second triangle: that tip is at -0.05 + 0.16 =
        // 0.11 and the bar runs from 0.13 to 0.19. For Previous the second edge is the left one,
        // at -0.19, so qMin() picks it and the rectangle keeps a positive width.
        const double bar = cx + dir * s * 0.13;
        painter.drawRect(
            QRectF(qMin(bar, bar + dir * s * 0.06), cy - s * 0.15, s * 0.06, s * 0.30));
        break;
    }
    }
}

QImage roundButton(int size, Glyph glyph, const ButtonLook& look)
{
    // The layers go from back to front: lip, dark ring, face with rim, gloss, glyph shadow, glyph.
    // Each covers part of the one before, so their order cannot be changed.
    QImage image = canvas(size, size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF outer(0.5, 0.5, size - 1.0, size - 1.0);
    // Lip below, as if set into the plate.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 40));
    painter.drawEllipse(outer.adjusted(0, 1, 0, 0.5));
    painter.setBrush(QColor(0, 0, 0, 110));
    painter.drawEllipse(outer.adjusted(0, 0, 0, -0.5));
    // Both sides shrink by 2.4, so the face stays square, as drawGlyph() needs. It sits a little
    // high, which leaves more of the dark ring visible below than above.
    const QRectF face = outer.adjusted(1.2, 1.0, -1.2, -1.4);
    QLinearGradient fill(face.topLeft(), face.bottomLeft());
    // With the ends swapped the face is darker at the top, which makes it look pushed in.
    fill.setColorAt(0.0, look.pressed ? look.faceBottom : look.faceTop);
    fill.setColorAt(1.0, look.pressed ? look.faceTop : look.faceBottom);
    painter.setBrush(fill);
    painter.setPen(QPen(look.rim, 1.0));
    painter.drawEllipse(face);
    if (!look.pressed) {
        // Gloss on the upper half.
        QLinearGradient gloss(face.topLeft(), QPointF(face.left(), face.center().y()));
        gloss.setColorAt(0.0, QColor(255, 255, 255, 70));
        gloss.setColorAt(1.0, QColor(255, 255, 255, 0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(gloss);
        // The gloss is narrower than the face and ends 45 percent above its bottom, while its
        // gradient has already faded out at the centre, so no lower edge shows.
        painter.drawEllipse(face.adjusted(2.5, 1.0, -2.5, -face.height() * 0.45));
    }
    QColor glyphColour = look.glyph;
    glyphColour.setAlphaF(float(look.glyphAlpha));
    const QRectF box = face.translated(0, look.pressed ? 0.5 : 0.0);
    // A soft shadow keeps the glyph readable on the glossy face.
    drawGlyph(painter, glyph, box.translated(0, 1), QColor(0, 0, 0, int(90 * look.glyphAlpha)));
    drawGlyph(painter, glyph, box, glyphColour);
    return image;
}

// Saves the 34-pixel buttons with suffixes for their state: "_n" normal, "_p" pressed and "_i"
// inactive. Record is saved apart from the others, as it has its own glyph colour and no inactive
// image.
void recorderButtons()
{
    const ButtonLook normal{QColor(0x5a, 0x5f, 0x67),
                            QColor(0x2b, 0x2e, 0x33),
                            QColor(0x16, 0x17, 0x1a),
                            QColor(0xf2, 0xf4, 0xf7),
                            1.0,
                            false};
    // The other looks start as copies and change only what differs, so an edit to normal's rim
    // reaches all of them.
    ButtonLook pressed = normal;
    pressed.faceTop = QColor(0x3e, 0x42, 0x48);
    pressed.faceBottom = QColor(0x1f, 0x21, 0x25);
    pressed.glyph = QColor(0xd0, 0xd4, 0xda);
    pressed.pressed = true;
    ButtonLook inactive = normal;
    inactive.faceTop = QColor(0x63, 0x67, 0x6d);
    inactive.faceBottom = QColor(0x41, 0x44, 0x49);
    inactive.glyph = QColor(0xb5, 0xb9, 0xbf);
    inactive.glyphAlpha = 0.75;

    const QColor red(0xe4, 0x35, 0x2b);
    ButtonLook recordNormal = normal;
    recordNormal.glyph = red;
    ButtonLook recordPressed = pressed;
    // A factor of 125 divides the brightness by 1.25, so the red channel drops from 228 to about
    // 182.
    recordPressed.glyph = red.darker(125);
    save(QStringLiteral("record_n"), roundButton(34, Glyph::Record, recordNormal));
    save(QStringLiteral("record_p"), roundButton(34, Glyph::Record, recordPressed));

    const struct
    {
        const char* name;
        Glyph glyph;
    } groups[] = {{"stop", Glyph::Stop}, {"pause", Glyph::Pause}, {"play", Glyph::Play}};
    for (const auto& group : groups) {
        const QString name = QString::fromLatin1(group.name);
        save(name + QStringLiteral("_n"), roundButton(34, group.glyph, normal));
        save(name + QStringLiteral("_p"), roundButton(34, group.glyph, pressed));
        save(name + QStringLiteral("_i"), roundButton(34, group.glyph, inactive));
    }
}

void playerButtons()
{
    // "_l" while the window is key: full contrast; the plain images are the quieter look of a
    // window in the background. "_i" is for an inactive application.
    const ButtonLook keyNormal{QColor(0x5a, 0x5f, 0x67),
                               QColor(0x2b, 0x2e, 0x33),
                               QColor(0x16, 0x17, 0x1a),
                               QColor(0xf2, 0xf4, 0xf7),
                               1.0,
                               false};
    ButtonLook keyPressed = keyNormal;
    keyPressed.faceTop = QColor(0x3e, 0x42, 0x48);
    keyPressed.faceBottom = QColor(0x1f, 0x21, 0x25);
    // The one look here with a blue glyph; in a background window the pressed glyph stays grey.
    keyPressed.glyph = QColor(0x7f, 0xcf, 0xff);
    keyPressed.pressed = true;
    ButtonLook quiet = keyNormal;
    quiet.faceTop = QColor(0x74, 0x78, 0x7e);
    quiet.faceBottom = QColor(0x4e, 0x51, 0x56);
    quiet.rim = QColor(0x33, 0x35, 0x39);
    quiet.glyph = QColor(0xdd, 0xe0, 0xe4);
    quiet.glyphAlpha = 0.85;
    // Copied from keyPressed, not from quiet, to take over the pressed flag. It therefore also
    // keeps the key window's darker rim and a glyph at full opacity.
    ButtonLook quietPressed = keyPressed;
    quietPressed.faceTop = QColor(0x55, 0x58, 0x5d);
    quietPressed.faceBottom = QColor(0x3a, 0x3c, 0x40);
    quietPressed.glyph = QColor(0xcf, 0xd3, 0xd8);
    // Takes its face and rim from quiet, so only the glyph tells the two apart.
    ButtonLook inactive = quiet;
    inactive.glyph = QColor(0xb8, 0xbc, 0xc1);
    inactive.glyphAlpha = 0.7;

    const struct
    {
        const char* name;
        Glyph glyph;
    } groups[] = {{"nplay", Glyph::Play},
                  {"npause", Glyph::Pause},
                  {"nprev", Glyph::Previous},
                  {"nnext", Glyph::Next}};
    // Six files for each glyph, at 26 pixels. "_i" and "_l_i" are drawn from the same look and
    // have equal content, yet both names are written.
    for (const auto& group : groups) {
        const QString name = QString::fromLatin1(group.name);
        save(name + QStringLiteral("_n"), roundButton(26, group.glyph, quiet));
        save(name + QStringLiteral("_i"), roundButton(26, group.glyph, inactive));
        save(name + QStringLiteral("_p"), roundButton(26, group.glyph, quietPressed));
        save(name + QStringLiteral("_l_n"), roundButton(26, group.glyph, keyNormal));
        save(name + QStringLiteral("_l_i"), roundButton(26, group.glyph, inactive));
        save(name + QStringLiteral("_l_p"), roundButton(26, group.glyph, keyPressed));
    }
}

// ---------------------------------------------------------------------------------------------
// LCD time display: three slices, caps 6 wide, the column at x 10 stretched; tall enough for
// the time over the progress slider, with the spectrum beside them.

QImage timeLcd(bool keyWindow)
{
    QImage image = canvas(17, 40);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r(0, 0, 17, 40);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 50));
    // The layers are stacked with one pixel of each showing: this light lip reaches y 40, the dark
    // frame ends at 39 and the glass at 38.
    painter.drawRoundedRect(r.adjusted(0, 1, 0, 0), 4, 4);
    painter.setBrush(QColor(0x10, 0x11, 0x13));
    painter.drawRoundedRect(r.adjusted(0, 0, 0, -1), 4, 4);
    // The gradient runs over exactly the rows that the glass covers, 1 to 38.
    QLinearGradient glass(0, 1, 0, 38);
    if (keyWindow) {
        glass.setColorAt(0.0, QColor(0xc4, 0xd3, 0xa9));
        glass.setColorAt(0.5, QColor(0xd6, 0xe3, 0xb8));
        glass.setColorAt(1.0, QColor(0xb0, 0xc1, 0x94));
    } else {
        glass.setColorAt(0.0, QColor(0xb9, 0xbf, 0xae));
        glass.setColorAt(0.5, QColor(0xc8, 0xcd, 0xbc));
        glass.setColorAt(1.0, QColor(0xa9, 0xb0, 0x9d));
    }
    painter.setBrush(glass);
    // The glass lies 1 inside the frame and its radius is 1 smaller, so the two curves share a
    // centre. The corners end at x 4 on the left and begin at 13 on the right, which keeps them
    // within the caps.
    painter.drawRoundedRect(r.adjusted(1, 1, -1, -2), 3, 3);
    // Shadow of the bezel on the glass.
    painter.setPen(QPen(QColor(0, 0, 0, 60), 1.0));
    painter.drawLine(QPointF(3, 2.5), QPointF(14, 2.5));
    return image;
}

// ---------------------------------------------------------------------------------------------
// Speed knob (copied, not blended, so it is opaque) and the volume slider.

QImage speedKnob()
{
    // Setting each pixel directly covers the whole canvas with opaque colours; an antialiased
    // shape would leave partly transparent edges.
    QImage image = canvas(8, 7);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 8; ++x) {
            // The sides and the bottom are tested before the top, so the two upper corners take
            // the dark edge colour. The gradient is left visible in rows 1 to 5 only.
            const double t = y / 6.0;
            QColor c = mix(QColor(0xf4, 0xf6, 0xf8), QColor(0xa6, 0xac, 0xb4), t);
            if (x == 0 || x == 7 || y == 6)
                c = QColor(0x3a, 0x3d, 0x42);
            else if (y == 0)
                c = QColor(0x5a, 0x5e, 0x64);
            image.setPixelColor(x, y, c);
        }
    // A grip line down the middle.
    for (int y = 2; y < 5; ++y) {
        // With 8 columns the middle falls between 3 and 4, so the grip is a pair: a dark column
        // and a white one beside it, which looks like a notch.
        image.setPixelColor(3, y, QColor(0x70, 0x76, 0x7e));
        image.setPixelColor(4, y, QColor(0xff, 0xff, 0xff));
    }
    return image;
}

QImage volumeBar(bool keyWindow, bool disabled)
{
    QImage image = canvas(11, 6);
    QPainter painter(&image);
    const QColor top = keyWindow ? QColor(0x11, 0x12, 0x14) : QColor(0x3a, 0x3d, 0x42);
    const QColor bottom = keyWindow ? QColor(0x2c, 0x2f, 0x34) : QColor(0x55, 0x59, 0x5f);
    if (disabled)
        painter.setOpacity(0.45);
    // Any reduced opacity has to be set before this call, as it applies to each shape painted from
    // then on. At 6 high the body is 4 high with a radius of 2, so its ends are half circles.
    drawGroove(painter, QRectF(0, 0, 11, 6), 2.5, top, bottom,
               keyWindow ? QColor(0x08, 0x09, 0x0a) : QColor(0x2a, 0x2c, 0x30));
    return image;
}

QImage volumeKnob(bool keyWindow, bool pressed, bool disabled)
{
    QImage image = canvas(11, 11);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (disabled)
        painter.setOpacity(0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 70));
    // The shadow reaches down to y 11 while the face with its outline ends a little above 10.3, so
    // it shows mostly below the knob.
    painter.drawEllipse(QRectF(0.5, 1.2, 10, 9.8));
    QRadialGradient face(QPointF(4.2, 3.6), 7.0);
    // The pressed look is chosen before the window's state is asked for, and the outline below
    // treats pressed like a key window. The pressed knob is therefore the same image in both
    // states.
    if (pressed) {
        face.setColorAt(0.0, QColor(0xd6, 0xec, 0xff));
        face.setColorAt(1.0, QColor(0x4c, 0x9f, 0xdb));
    } else if (keyWindow) {
        face.setColorAt(0.0, QColor(0xff, 0xff, 0xff));
        face.setColorAt(1.0, QColor(0x9a, 0xa2, 0xad));
    } else {
        face.setColorAt(0.0, QColor(0xf3, 0xf4, 0xf6));
        face.setColorAt(1.0, QColor(0xb4, 0xb9, 0xc0));
    }
    painter.setBrush(face);
    painter.setPen(
        QPen(keyWindow || pressed ? QColor(0x26, 0x29, 0x2e) : QColor(0x5c, 0x60, 0x66), 0.9));
    painter.drawEllipse(QRectF(1.0, 0.8, 9.0, 9.0));
    return image;
}

void volumeSlider()
{
    // A name is built as base, then "_l" for the key window, then the state, as in "vknob_l-P".
    // Without a state suffix it is the normal image. The bar has no pressed variant, so each round
    // writes five files.
    for (bool key : {false, true}) {
        const QString suffix = key ? QStringLiteral("_l") : QString();
        save(QStringLiteral("vslider") + suffix, volumeBar(key, false));
        save(QStringLiteral("vslider") + suffix + QStringLiteral("-D"), volumeBar(key, true));
        save(QStringLiteral("vknob") + suffix, volumeKnob(key, false, false));
        save(QStringLiteral("vknob") + suffix + QStringLiteral("-P"), volumeKnob(key, true, false));
        save(QStringLiteral("vknob") + suffix + QStringLiteral("-D"), volumeKnob(key, false, true));
    }
}

// ---------------------------------------------------------------------------------------------
// Action icons: a graphite tile with a light glyph, 32 x 32; playlist icons 16 x 16.

enum class ActionGlyph
{
    Script,
    Mail,
    Music,
    Desktop,
    Note,
    Remind,
    Library,
    Playlist,
    Switches,
    Microphone
};

void drawActionGlyph(QPainter& painter, ActionGlyph glyph, const QRectF& r, const QColor& ink)
{
    // Positions are fractions of the tile's width in both directions, so one drawing serves 32 and
    // 16 pixels. Only a few corner radii are fixed in pixels.
    const double s = r.width();
    const double x = r.left();
    const double y = r.top();
    // The stroke follows the size but never falls below one pixel: a 32-pixel icon has a width of
    // 31 here and a stroke of about 2.2, a 16-pixel icon one of about 1.05.
    QPen pen(ink, qMax(1.0, s * 0.07), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // As in drawGlyph(), a value without a case leaves the tile blank.
    switch (glyph) {
    case ActionGlyph::Script: {
        painter.drawRoundedRect(QRectF(x + s * 0.22, y + s * 0.16, s * 0.56, s * 0.68), 2, 2);
        // Three text lines at 0.34, 0.49 and 0.64 of the size; the last stops at 0.52 instead of
        // 0.68, as the end of a paragraph.
        for (int i = 0; i < 3; ++i) {
            const double ly = y + s * (0.34 + 0.15 * i);
            painter.drawLine(QPointF(x + s * 0.32, ly),
                             QPointF(x + s * (i == 2 ? 0.52 : 0.68), ly));
        }
        break;
    }
    case ActionGlyph::Mail: {
        const QRectF box(x + s * 0.16, y + s * 0.28, s * 0.68, s * 0.46);
        painter.drawRect(box);
        // Both flap lines end at the same point just below the box's centre, so they join in a V.
        painter.drawLine(box.topLeft(), QPointF(box.center().x(), box.center().y() + s * 0.04));
        painter.drawLine(box.topRight(), QPointF(box.center().x(), box.center().y() + s * 0.04));
        break;
    }
    case ActionGlyph::Music:
    case ActionGlyph::Library: {
        painter.setBrush(ink);
        // The note heads are 0.09 in half-width, so their right edges are at 0.41 and 0.77, where
        // the stems below start. Moving a head means moving its stem and the beam's end as well.
        painter.drawEllipse(QPointF(x + s * 0.32, y + s * 0.70), s * 0.09, s * 0.07);
        painter.drawEllipse(QPointF(x + s * 0.68, y + s * 0.62), s * 0.09, s * 0.07);
        painter.setBrush(Qt::NoBrush);
        painter.drawLine(QPointF(x + s * 0.41, y + s * 0.70), QPointF(x + s * 0.41, y + s * 0.26));
        painter.drawLine(QPointF(x + s * 0.77, y + s * 0.62), QPointF(x + s * 0.77, y + s * 0.18));
        painter.drawLine(QPointF(x + s * 0.41, y + s * 0.26), QPointF(x + s * 0.77, y + s * 0.18));
        break;
    }
    case ActionGlyph::Desktop: {
        painter.drawRoundedRect(QRectF(x + s * 0.16, y + s * 0.22, s * 0.68, s * 0.44), 1.5, 1.5);
        painter.drawLine(QPointF(x + s * 0.5, y + s * 0.66), QPointF(x + s * 0.5, y + s * 0.78));
        painter.drawLine(QPointF(x + s * 0.34, y + s * 0.80), QPointF(x + s * 0.66, y + s * 0.80));
        break;
    }
    case ActionGlyph::Note: {
        QPainterPath page;
        // The step from 0.62, 0.16 to 0.76, 0.30 cuts the upper right corner at 45 degrees.
        page.moveTo(x + s * 0.24, y + s * 0.16);
        page.lineTo(x + s * 0.62, y + s * 0.16);
        page.lineTo(x + s * 0.76, y + s * 0.30);
        page.lineTo(x + s * 0.76, y + s * 0.84);
        page.lineTo(x + s * 0.24, y + s * 0.84);
        page.closeSubpath();
        painter.drawPath(page);
        painter.drawLine(QPointF(x + s * 0.34, y + s * 0.50), QPointF(x + s * 0.66, y + s * 0.50));
        painter.drawLine(QPointF(x + s * 0.34, y + s * 0.64), QPointF(x + s * 0.60, y + s * 0.64));
        break;
    }
    case ActionGlyph::Remind: {
        const QPointF c(x + s * 0.5, y + s * 0.52);
        painter.drawEllipse(c, s * 0.30, s * 0.30);
        painter.drawLine(c, QPointF(c.x(), c.y() - s * 0.19));
        painter.drawLine(c, QPointF(c.x() + s * 0.14, c.y() + s * 0.08));
        break;
    }
    case ActionGlyph::Playlist: {
        for (int i = 0; i < 3; ++i) {
            const double ly = y + s * (0.28 + 0.22 * i);
            painter.drawLine(QPointF(x + s * 0.18, ly), QPointF(x + s * 0.82, ly));
        }
        break;
    }
    case ActionGlyph::Switches: {
        // Two sliders with their knobs at different places.
        for (int i = 0; i < 2; ++i) {
            const double ly = y + s * (0.36 + 0.30 * i);
            painter.drawLine(QPointF(x + s * 0.20, ly), QPointF(x + s * 0.80, ly));
            // The knobs are filled with the ink, and the brush is cleared again so that the loop
            // leaves the painter as it found it.
            painter.setBrush(ink);
            painter.drawEllipse(QPointF(x + s * (i == 0 ? 0.36 : 0.64), ly), s * 0.08, s * 0.08);
            painter.setBrush(Qt::NoBrush);
        }
        break;
    }
    case ActionGlyph::Microphone: {
        painter.drawRoundedRect(QRectF(x + s * 0.40, y + s * 0.14, s * 0.20, s * 0.40), s * 0.10,
                                s * 0.10);
        QPainterPath cup;
        cup.moveTo(x + s * 0.30, y + s * 0.42);
        // The control points at 0.70 pull the curve down only part of the way: its lowest point is
        // (0.42 + 6 * 0.70 + 0.42) / 8 = 0.63, which is where the stem below begins.
        cup.cubicTo(x + s * 0.30, y + s * 0.70, x + s * 0.70, y + s * 0.70, x + s * 0.70,
                    y + s * 0.42);
        painter.drawPath(cup);
        painter.drawLine(QPointF(x + s * 0.5, y + s * 0.63), QPointF(x + s * 0.5, y + s * 0.80));
        painter.drawLine(QPointF(x + s * 0.38, y + s * 0.82), QPointF(x + s * 0.62, y + s * 0.82));
        break;
    }
    }
}

QImage actionIcon(ActionGlyph glyph, int size)
{
    QImage image = canvas(size, size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The tile ends one pixel above the canvas's bottom, which leaves room for the lip that is
    // drawn one pixel lower. Its height is half a pixel less than its width, which
    // drawActionGlyph() does not notice.
    const QRectF tile(0.5, 0.5, size - 1.0, size - 1.5);
    const double radius = size * 0.22;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 40));
    painter.drawRoundedRect(tile.adjusted(0, 1, 0, 1), radius, radius);
    QLinearGradient fill(tile.topLeft(), tile.bottomLeft());
    fill.setColorAt(0.0, QColor(0x5a, 0x5f, 0x67));
    fill.setColorAt(1.0, QColor(0x2b, 0x2e, 0x33));
    painter.setBrush(fill);
    painter.setPen(QPen(QColor(0x16, 0x17, 0x1a), 1.0));
    painter.drawRoundedRect(tile, radius, radius);
    QLinearGradient gloss(tile.topLeft(), QPointF(tile.left(), tile.center().y()));
    gloss.setColorAt(0.0, QColor(255, 255, 255, 60));
    gloss.setColorAt(1.0, QColor(255, 255, 255, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gloss);
    painter.drawRoundedRect(tile.adjusted(1.5, 1.0, -1.5, -tile.height() * 0.5), radius, radius);
    // A translucent black copy one pixel lower serves as the glyph's shadow and must come before
    // the light glyph.
    drawActionGlyph(painter, glyph, tile.translated(0, 1), QColor(0, 0, 0, 90));
    drawActionGlyph(painter, glyph, tile, QColor(0xf2, 0xf4, 0xf7));
    return image;
}

void actionIcons()
{
    save(QStringLiteral("script"), actionIcon(ActionGlyph::Script, 32));
    save(QStringLiteral("action_mail"), actionIcon(ActionGlyph::Mail, 32));
    save(QStringLiteral("action_music"), actionIcon(ActionGlyph::Music, 32));
    save(QStringLiteral("action_desktop"), actionIcon(ActionGlyph::Desktop, 32));
    save(QStringLiteral("action_note"), actionIcon(ActionGlyph::Note, 32));
    save(QStringLiteral("action_remind"), actionIcon(ActionGlyph::Remind, 32));
    // The Library glyph shares its case with Music, so this is the double note at half the size.
    save(QStringLiteral("playlist_library"), actionIcon(ActionGlyph::Library, 16));
    save(QStringLiteral("playlist_folder"), actionIcon(ActionGlyph::Playlist, 16));
}

// The preference panes' toolbar images, and the small arrow of the action editor's icon well.
void preferenceImages()
{
    save(QStringLiteral("Prefs_General"), actionIcon(ActionGlyph::Switches, 32));
    save(QStringLiteral("Prefs_Recording"), actionIcon(ActionGlyph::Microphone, 32));
    QImage arrow = canvas(9, 6);
    QPainter painter(&arrow);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x30, 0x32, 0x36));
    painter.drawPolygon(QPolygonF({QPointF(0.5, 0.5), QPointF(8.5, 0.5), QPointF(4.5, 5.5)}));
    // Here the image is saved while the painter is still in scope, so painting has to be ended by
    // hand. The other drawing functions let the painter go out of scope when they return.
    painter.end();
    save(QStringLiteral("downArrow"), arrow);
}

// ---------------------------------------------------------------------------------------------
// Effect glyphs of the recorder's effect cells: light line drawings on a transparent 28 x 28
// canvas, named "effect_none" and "effect_<index>" after the effect's place in effects.plist.

QPainter& effectPainter(QPainter& painter)
{
    // The common starting state of the effect drawings. Cases that change the pen or the brush
    // midway have to set them back themselves if later strokes need these values.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0xd4, 0xd8, 0xde), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    return painter;
}

QImage effectGlyph(int index)
{
    QImage image = canvas(28, 28);
    QPainter painter(&image);
    effectPainter(painter);
    // The same colour as the pen of effectPainter(), for solid parts and for pens of another
    // width; the two must be changed together.
    const QColor light(0xd4, 0xd8, 0xde);
    // An index without a case falls to the default and gives a fully transparent image.
    switch (index) {
    case -1: // no effect: a crossed-out ring
        painter.drawEllipse(QRectF(5, 5, 18, 18));
        painter.drawLine(QPointF(8.5, 19.5), QPointF(19.5, 8.5));
        break;
    case 0: { // gender swap: two linked rings with their signs
        painter.drawEllipse(QRectF(3, 9, 11, 11));
        painter.drawEllipse(QRectF(14, 4, 11, 11));
        // The sign's stem starts at y 20, the lowest point of the first ring, and the arrow below
        // starts at 23.5, 5.5, where the second ring's edge lies at 45 degrees.
        painter.drawLine(QPointF(8.5, 20), QPointF(8.5, 26));
        painter.drawLine(QPointF(6, 23.5), QPointF(11, 23.5));
        painter.drawLine(QPointF(23.5, 5.5), QPointF(26.5, 2.5));
        painter.drawLine(QPointF(23.5, 2.5), QPointF(26.5, 2.5));
        painter.drawLine(QPointF(26.5, 2.5), QPointF(26.5, 5.5));
        break;
    }
    case 1: { // helium: a balloon on its string
        painter.drawEllipse(QRectF(7, 2, 14, 17));
        QPainterPath string;
        string.moveTo(14, 19);
        string.cubicTo(11, 22, 17, 24, 13, 27);
        painter.drawPath(string);
        painter.setPen(QPen(QColor(255, 255, 255, 150), 1.4, Qt::SolidLine, Qt::RoundCap));
        // drawArc() counts in sixteenths of a degree, anticlockwise from three o'clock. This is an
        // arc from 100 to 170 degrees, a glint at the balloon's upper left.
        painter.drawArc(QRectF(10, 5, 6, 7), 100 * 16, 70 * 16);
        break;
    }
    case 2: // robot: a square head with antenna and eyes
        painter.drawRoundedRect(QRectF(6, 8, 16, 14), 2.5, 2.5);
        painter.drawLine(QPointF(14, 8), QPointF(14, 4));
        painter.setBrush(light);
        painter.drawEllipse(QPointF(14, 3.5), 1.4, 1.4);
        painter.drawRect(QRectF(9.5, 12, 2.5, 2.5));
        painter.drawRect(QRectF(16, 12, 2.5, 2.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawLine(QPointF(10, 18.5), QPointF(18, 18.5));
        break;
    case 3: // echo: a source and fading arcs
        painter.setBrush(light);
        painter.drawEllipse(QPointF(6, 14), 2, 2);
        painter.setBrush(Qt::NoBrush);
        for (int i = 0; i < 3; ++i) {
            QColor arc = light;
            // The three arcs have alphas of 1, 0.72 and 0.44 and radii of 6, 11 and 16 about the
            // source. Each spans 50 degrees up and down from the right; a wider span would take
            // the largest out of the canvas.
            arc.setAlphaF(1.0f - 0.28f * float(i));
            painter.setPen(QPen(arc, 1.8, Qt::SolidLine, Qt::RoundCap));
            const double r = 6.0 + 5.0 * i;
            painter.drawArc(QRectF(6 - r, 14 - r, 2 * r, 2 * r), -50 * 16, 100 * 16);
        }
        break;
    case 4: { // cathedral: a pointed arch with its window
        QPainterPath arch;
        arch.moveTo(6, 25);
        arch.lineTo(6, 13);
        arch.quadTo(6, 6, 14, 2);
        arch.quadTo(22, 6, 22, 13);
        arch.lineTo(22, 25);
        // Closing the arch draws its base line at y 25. The window ends on that line, so its own
        // path can stay open.
        arch.closeSubpath();
        painter.drawPath(arch);
        QPainterPath window;
        window.moveTo(11, 25);
        window.lineTo(11, 15);
        window.quadTo(11, 11, 14, 9);
        window.quadTo(17, 11, 17, 15);
        window.lineTo(17, 25);
        painter.drawPath(window);
        break;
    }
    case 5: { // telephone: an old handset
        QPainterPath handset;
        handset.moveTo(5, 9);
        handset.cubicTo(5, 4, 23, 4, 23, 9);
        // The earpiece has a thicker stroke than the rest; the usual width is set again right
        // after it.
        painter.setPen(QPen(light, 3.2, Qt::SolidLine, Qt::RoundCap));
        painter.drawPath(handset);
        painter.setPen(QPen(light, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawRoundedRect(QRectF(7, 13, 14, 11), 3, 3);
        painter.drawEllipse(QPointF(14, 18.5), 2.6, 2.6);
        painter.drawLine(QPointF(10, 13), QPointF(10, 10));
        painter.drawLine(QPointF(18, 13), QPointF(18, 10));
        break;
    }
    case 6: { // alien: a tapering head with large eyes
        QPainterPath head;
        head.moveTo(14, 26);
        head.cubicTo(4, 20, 2, 3, 14, 3);
        head.cubicTo(26, 3, 24, 20, 14, 26);
        painter.drawPath(head);
        painter.setBrush(light);
        // Each eye is drawn around the origin after moving and turning the coordinates. The save
        // and restore pairs keep the second move from adding to the first. The eyes sit 4.5 either
        // side of x 14 and turn by opposite angles, so they slope down towards the middle.
        painter.save();
        painter.translate(9.5, 13);
        painter.rotate(30);
        painter.drawEllipse(QPointF(0, 0), 3.4, 1.9);
        painter.restore();
        painter.save();
        painter.translate(18.5, 13);
        painter.rotate(-30);
        painter.drawEllipse(QPointF(0, 0), 3.4, 1.9);
        painter.restore();
        break;
    }
    case 7: { // monster: horns, eyes and teeth
        painter.drawEllipse(QRectF(4, 7, 20, 18));
        QPainterPath horns;
        horns.moveTo(7, 10);
        horns.lineTo(5, 3);
        horns.lineTo(11, 8);
        horns.moveTo(21, 10);
        horns.lineTo(23, 3);
        horns.lineTo(17, 8);
        painter.drawPath(horns);
        painter.setBrush(light);
        painter.drawEllipse(QPointF(10.5, 14), 1.6, 1.6);
        painter.drawEllipse(QPointF(17.5, 14), 1.6, 1.6);
        painter.setBrush(Qt::NoBrush);
        QPainterPath teeth;
        teeth.moveTo(9, 19);
        // The points go through x 10, 12, 14, 16 and 18 with y alternating between 21.5 and 19.
        // With the ends at y 19 this makes a zigzag of three teeth pointing down.
        for (int i = 0; i < 5; ++i)
            teeth.lineTo(10 + 2 * i, i % 2 ? 19 : 21.5);
        teeth.lineTo(19, 19);
        painter.drawPath(teeth);
        break;
    }
    default:
        break;
    }
    return image;
}

void effectGlyphs()
{
    save(QStringLiteral("effect_none"), effectGlyph(-1));
    // The bound must match the cases 0 to 7 of effectGlyph(). Going further would write empty
    // images without an error.
    for (int index = 0; index < 8; ++index)
        save(QStringLiteral("effect_%1").arg(index), effectGlyph(index));
}

// ---------------------------------------------------------------------------------------------
// The program's icon and the status item's: a bold microphone, no text. Each size is drawn on
// its own, so that small sizes keep whole strokes.

// A microphone centred on a square: a capsule in a U-shaped holder on a stand, about 0.7 of the
// square's side tall. Strokes and edges fall on whole pixels, so that it stays crisp at 16 px.
struct Microphone
{
    QPainterPath capsule;
    // The outline of the holder's strokes, not their centre lines, so it is filled with a brush
    // just like the capsule.
    QPainterPath stand;
};

// The whole number nearest to value that is odd when odd is set, else even.
int roundToParity(double value, bool odd)
{
    const int below = int(std::floor(value));
    // The largest number of the wanted parity that is not above value; the other choice is two
    // higher. At 5.94 with odd unset, below is 5 and candidate 4, and 6 is nearer, so 6 is
    // returned. A value halfway between goes up.
    const int candidate = (below % 2 != 0) == odd ? below : below - 1;
    return value - candidate < candidate + 2 - value ? candidate : candidate + 2;
}

Microphone microphone(const QRectF& square)
{
    // All measures are rounded to whole pixels first and the rest is built from them. The lower
    // limits keep strokes and gaps from vanishing at small sizes. For a side of 22: stroke 2,
    // capsule 6 by 9, gap 1, stem 2 and a total height of 16, which starts at y 3.
    const double s = square.width();
    const int stroke = qMax(1, qRound(s * 0.10));
    // The width shares the stroke's parity because both are centred on cx. At 32 pixels the stroke
    // is 3 and cx 15.5, so a width of 9 spans 11 to 20 exactly; a width of 8 would end on half
    // pixels.
    const int capsuleWidth = roundToParity(s * 0.27, stroke % 2 != 0);
    const int capsuleHeight = qRound(s * 0.40);
    const int gap = qMax(1, qRound(s * 0.055));
    const int rise = qMax(1, qRound(s * 0.08));
    const int stem = qMax(1, qRound(s * 0.07));
    const int foot = qMax(2, qRound(s * 0.14));
    // Adds up from top to bottom: capsule, gap, the holder's stroke, the visible stem and the
    // foot's stroke. rise is not part of it, as it goes upwards beside the capsule.
    const int height = capsuleHeight + gap + stroke + stem + stroke;
    // The centre line sits half a stroke off the pixel grid, so that every stroke covers whole
    // pixels.
    const double cx = std::floor(square.center().x() - stroke / 2.0) + stroke / 2.0;
    // The rounding keeps the top on a whole pixel, provided that the square itself starts on one.
    const double top = square.top() + qRound((s - height) / 2.0);

    Microphone mic;
    mic.capsule.addRoundedRect(QRectF(cx - capsuleWidth / 2.0, top, capsuleWidth, capsuleHeight),
                               capsuleWidth / 2.0, capsuleWidth / 2.0);
    // The holder's arc shares its centre with the capsule's lower end.
    const double radius = capsuleWidth / 2.0 + gap + stroke / 2.0;
    // The capsule's ends are half circles, so the centre of the lower one is half a width above
    // its bottom. With the radius above, the space between capsule and holder is then exactly gap
    // all the way round.
    const double arcY = top + capsuleHeight - capsuleWidth / 2.0;
    const double footY = top + height - stroke / 2.0;
    QPainterPath line;
    line.moveTo(cx - radius, arcY - rise);
    line.lineTo(cx - radius, arcY);
    // Starts at the left, 180 degrees, and turns anticlockwise by another 180, so it passes
    // through the bottom and ends at the right. The short lines before and after it carry the arms
    // up by rise.
    line.arcTo(QRectF(cx - radius, arcY - radius, 2 * radius, 2 * radius), 180, 180);
    line.lineTo(cx + radius, arcY - rise);
    // The stem and the foot are separate pieces of the same path. The stem starts on the arc's
    // centre line, so its stroke overlaps the holder without a seam.
    line.moveTo(cx, arcY + radius);
    line.lineTo(cx, footY);
    line.moveTo(cx - foot, footY);
    line.lineTo(cx + foot, footY);
    QPainterPathStroker stroker;
    stroker.setWidth(stroke);
    // Round ends from 3 px strokes up; thinner ones end square, on the pixel grid.
    stroker.setCapStyle(stroke >= 3 ? Qt::RoundCap : Qt::FlatCap);
    stroker.setJoinStyle(Qt::MiterJoin);
    // simplified() merges the overlapping strokes of holder, stem and foot into one outline, which
    // leaves no inner edges to show when it is filled.
    mic.stand = stroker.createStroke(line).simplified();
    return mic;
}

// The status item: a white microphone on a blue disc with a dark rim. The blue is of a middle
// lightness, at least 3:1 in contrast to a dark panel (#2b2d31) and to a light one (#eeeeec).
QImage statusIcon(int size)
{
    QImage image = canvas(size, size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in from each side, so that the 1-pixel rim reaches the edge of the canvas
    // without being cut off.
    const QRectF disc(0.5, 0.5, size - 1.0, size - 1.0);
    QLinearGradient fill(disc.topLeft(), disc.bottomLeft());
    fill.setColorAt(0.0, QColor(0x2b, 0x88, 0xdc));
    fill.setColorAt(1.0, QColor(0x22, 0x79, 0xcf));
    painter.setBrush(fill);
    painter.setPen(QPen(QColor(0x0a, 0x33, 0x5c), 1.0));
    painter.drawEllipse(disc);
    const Microphone mic = microphone(QRectF(0, 0, size, size));
    // Without a pen: an outline would widen the shapes and blur the edges that microphone() put on
    // whole pixels.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xff, 0xff, 0xff));
    painter.drawPath(mic.capsule.united(mic.stand));
    return image;
}

// The program's icon: a silver microphone on the recorder's graphite, with blue sound waves
// from 32 px up and a grille from 64 px up.
QImage programIcon(int size)
{
    QImage image = canvas(size, size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Large icons keep the theme's usual margin; small ones use the whole square.
    const int margin = size >= 48 ? qRound(size * 0.06) : 0;
    // A whole margin keeps the square on the pixel grid, which microphone() relies on. A size of
    // 48 gets a margin of 3 and a side of 42; 32 gets none.
    const QRectF square(margin, margin, size - 2 * margin, size - 2 * margin);
    const QRectF tile = square.adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = tile.width() * 0.22;
    QLinearGradient fill(tile.topLeft(), tile.bottomLeft());
    fill.setColorAt(0.0, QColor(0x62, 0x67, 0x70));
    fill.setColorAt(1.0, QColor(0x26, 0x29, 0x2e));
    painter.setBrush(fill);
    painter.setPen(QPen(QColor(0x12, 0x13, 0x16), qMax(1.0, size / 96.0)));
    painter.drawRoundedRect(tile, radius, radius);
    // A light inner rim parts the dark tile from a dark panel.
    painter.setPen(QPen(QColor(255, 255, 255, 45), 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(tile.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
    // Grows with the icon so that the gloss stays clear of the rim: 1 pixel up to size 48, about
    // 5.3 at 256. The radius below shrinks by the same amount to stay parallel to the tile's
    // corner.
    const double inset = qMax(1.0, size / 48.0);
    QLinearGradient gloss(tile.topLeft(), QPointF(tile.left(), tile.center().y()));
    gloss.setColorAt(0.0, QColor(255, 255, 255, 70));
    gloss.setColorAt(1.0, QColor(255, 255, 255, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gloss);
    painter.drawRoundedRect(tile.adjusted(inset, inset, -inset, -tile.height() * 0.5),
                            radius - inset, radius - inset);

    const Microphone mic = microphone(square);
    // The capsule's bounds place both the waves and the grille, so these follow any change in
    // microphone().
    const QRectF head = mic.capsule.boundingRect();
    if (size >= 32) {
        // Sound waves either side of the capsule.
        const QPointF centre = head.center();
        const double stroke = square.width() * 0.05;
        for (int i = 0; i < 2; ++i) {
            // The radii are 0.33 and 0.42 of the side. The inner wave clears the holder, and the
            // outer one stays inside the tile and is fainter.
            const double r = square.width() * (0.33 + 0.09 * i);
            painter.setPen(QPen(QColor(0x2c, 0xc4, 0xff, i == 0 ? 255 : 150), stroke, Qt::SolidLine,
                                Qt::RoundCap));
            painter.setBrush(Qt::NoBrush);
            const QRectF ring(centre.x() - r, centre.y() - r, 2 * r, 2 * r);
            // The first arc covers 35 degrees up and down on the right, the second the same on the
            // left, from 145 to 215 degrees.
            painter.drawArc(ring, -35 * 16, 70 * 16);
            painter.drawArc(ring, 145 * 16, 70 * 16);
        }
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 110));
    // The shadow is painted after the waves and before the metal, so it darkens what lies behind
    // the microphone and not the microphone itself. It falls 1 pixel lower up to size 64 and 4 at
    // 256.
    painter.drawPath(mic.capsule.united(mic.stand).translated(0, qMax(1.0, size / 64.0)));
    // The gradient spans the stand, the wider part, and is used for the capsule too, so the bright
    // band runs through both at the same place.
    const QRectF box = mic.stand.boundingRect();
    QLinearGradient metal(box.topLeft(), box.topRight());
    metal.setColorAt(0.0, QColor(0xc8, 0xcd, 0xd4));
    metal.setColorAt(0.45, QColor(0xff, 0xff, 0xff));
    metal.setColorAt(1.0, QColor(0xa9, 0xaf, 0xb8));
    painter.setBrush(metal);
    painter.drawPath(mic.stand);
    painter.drawPath(mic.capsule);
    if (size >= 64) {
        painter.setPen(QPen(QColor(0x3a, 0x3e, 0x45, 200), qMax(1.0, size / 80.0), Qt::SolidLine,
                            Qt::RoundCap));
        for (int i = 0; i < 4; ++i) {
            // Lines at 0.22, 0.36, 0.50 and 0.64 of the capsule's height. They leave out 28
            // percent of its width on each side, which keeps them off the rounded edge.
            const double y = head.top() + head.height() * (0.22 + 0.14 * i);
            painter.drawLine(QPointF(head.left() + head.width() * 0.28, y),
                             QPointF(head.right() - head.width() * 0.28, y));
        }
    }
    return image;
}

// "appIcon_<size>" for the window and the icon theme; "menuIcon" at the panel's usual 22 px
// and "menuIcon_<size>" for the other panel sizes.
void programIcons()
{
    // Each size is painted afresh and not scaled, as programIcon() picks its details by size.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        save(QStringLiteral("appIcon_%1").arg(size), programIcon(size));
    save(QStringLiteral("menuIcon"), statusIcon(22));
    for (int size : {16, 24, 32, 48})
        save(QStringLiteral("menuIcon_%1").arg(size), statusIcon(size));
}

} // namespace

// Returns 2 for a wrong number of arguments, 1 if the folder cannot be made or an image cannot be
// written, and 0 otherwise. No QGuiApplication is created: painting shapes on a QImage works
// without one, but drawing text would need it.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: wbimagegen <folder>\n");
        return 2;
    }
    // Must come before the first save(), which would otherwise write to the root folder.
    gFolder = QString::fromLocal8Bit(argv[1]);
    // mkpath() also makes missing parent folders and succeeds if the folder is already there, so
    // the program can be run again over its own output.
    if (!QDir().mkpath(gFolder)) {
        std::fprintf(stderr, "wbimagegen: cannot make %s\n", argv[1]);
        return 1;
    }
    save(QStringLiteral("windowTop"), windowTop());
    save(QStringLiteral("windowBottom"), windowBottom());
    save(QStringLiteral("movieSlider"), movieSlider());
    save(QStringLiteral("movieSliderKnob"), movieSliderKnob());
    save(QStringLiteral("progress_back"), progressBack());
    save(QStringLiteral("meterbar"),
         meterSegment(QColor(0x2c, 0xc4, 0xff), QColor(0x0a, 0x5c, 0xa8)));
    save(QStringLiteral("meterbar_red"),
         meterSegment(QColor(0xff, 0x4a, 0x3a), QColor(0x9c, 0x12, 0x0c)));
    recorderButtons();
    playerButtons();
    save(QStringLiteral("time_lcd"), timeLcd(false));
    save(QStringLiteral("time_lcd_l"), timeLcd(true));
    save(QStringLiteral("speed_knob"), speedKnob());
    volumeSlider();
    effectGlyphs();
    actionIcons();
    // The three lists from the other sources go through the same save(), so their names share one
    // folder with the ones above and a failed write counts in the same way.
    for (const auto& [name, image] : WBClockImages())
        save(name, image);
    for (const auto& [name, image] : WBFiredReminderImages())
        save(name, image);
    programIcons();
    preferenceImages();
    for (const auto& [name, image] : WBNotesImages())
        save(name, image);
    return gFailed ? 1 : 0;
}
