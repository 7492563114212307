// Renders the kit's controls with the program's images into one picture, to look at the style.
// Usage: wbgallery <out.png> (run with QT_QPA_PLATFORM=offscreen)

#include "WBCellImageSet.h"
#include "WBCustomButtonCell.h"
#include "WBGradientView.h"
#include "WBImageCache.h"
#include "WBLinkedTextField.h"
#include "WBMovieSliderCell.h"
#include "WBNotResponderButton.h"
#include "WBPolishedWindow.h"
#include "WBSolidColorView.h"
#include "WBSquareButtonCell.h"
#include "WBVolumeSliderCell.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>

namespace {

// One named image at its own size.
class ImageView : public QWidget
{
public:
    ImageView(const QString& name, QWidget* parent) : QWidget(parent)
    {
        // The widget takes the image's size here, so callers need to set just the position with
        // move().
        mImage = WBImageCache::image(name);
        resize(mImage.size());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawImage(0, 0, mImage);
    }

private:
    QImage mImage;
};

// The recorder's progress well with a level bar at a given level, drawn from its images.
class LevelBar : public QWidget
{
public:
    // The level is a fraction of the bar's length, 0.0 to 1.0; it is used as given, without
    // clamping.
    LevelBar(double level, QWidget* parent) : QWidget(parent), mLevel(level) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QImage back = WBImageCache::image(QStringLiteral("progress_back"));
        // One column of the background, as high as the widget, is stretched over the whole width.
        painter.drawImage(QRectF(rect()), back, QRectF(0, 0, 1, height()));
        const QImage groove = WBImageCache::image(QStringLiteral("movieSlider"));
        // Centres the 16-point strip that the coordinates below assume; at a height of 16 the
        // shift is 0.
        painter.translate(0, (height() - 16) / 2);
        // The groove is put together from two 6-point caps and one stretched column. At width 230,
        // w is 226: the left cap covers x 1 to 7, the middle 6 to 220 and the right cap 220 to
        // 226.
        const double w = width() - 4.0;
        painter.drawImage(QRectF(1, 3, 6, 10), groove, QRectF(0, 0, 6, 10));
        painter.drawImage(QRectF(6, 3, w - 12, 10), groove, QRectF(7, 0, 1, 10));
        painter.drawImage(QRectF(w - 6, 3, 6, 10), groove, QRectF(8, 0, 6, 10));
        const double a = w * mLevel;
        // Above 80 percent the bar turns red. For level 0.9 at width 230, a is 203.4 and the
        // threshold 180.8, so red is painted over the bar from 186.8 to 209.4.
        const double threshold = w * 0.8;
        // Textures tile from the brush origin, so it is set to the bar's top left corner;
        // otherwise the pattern would start partway through a tile.
        painter.setBrushOrigin(4, 5);
        QBrush bar(WBImageCache::image(QStringLiteral("meterbar")));
        QBrush red(WBImageCache::image(QStringLiteral("meterbar_red")));
        painter.fillRect(QRectF(4, 5, a, 6), bar);
        if (a > threshold)
            painter.fillRect(QRectF(threshold + 6, 5, a - threshold, 6), red);
        // A mark 2 points wide stands ahead of the bar: at a = 203.4 it starts at 211 + 4 = 215.
        // At level 0 it is still drawn, at x 12.
        painter.fillRect(QRectF(int(a + 8) + 4, 5, 2, 6), a > threshold ? red : bar);
    }

private:
    double mLevel;
};

class Lcd : public QWidget
{
public:
    Lcd(const QString& name, QWidget* parent) : QWidget(parent), mName(name) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QImage image = WBImageCache::image(mName);
        const double w = width();
        // The height comes from the image, not the widget, so the display is stretched sideways
        // but not upwards.
        const double h = image.height();
        painter.drawImage(QRectF(0, 0, 6, h), image, QRectF(0, 0, 6, h));
        // Column 10 of the image fills the middle. At width 110 it covers x 6 to 106, and the
        // right cap, drawn afterwards, covers 104 to 110.
        painter.drawImage(QRectF(6, 0, w - 10, h), image, QRectF(10, 0, 1, h));
        painter.drawImage(QRectF(w - 6, 0, 6, h), image, QRectF(image.width() - 6, 0, 6, h));
        painter.setPen(QColor::fromRgbF(0.3176f, 0.3412f, 0.2941f));
        QFont font(QStringLiteral("DejaVu Sans Mono"), 12, QFont::Bold);
        painter.setFont(font);
        painter.drawText(QRectF(0, 0, w, h), Qt::AlignCenter, QStringLiteral("1:02:05.5"));
    }

private:
    QString mName;
};

QLabel* caption(const QString& text, QWidget* parent, int x, int y)
{
    auto* label = new QLabel(text, parent);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, QColor(0xe8, 0xea, 0xee));
    label->setPalette(colours);
    QFont font = label->font();
    font.setPointSize(8);
    label->setFont(font);
    label->move(x, y);
    // The size is fitted last, because it depends on the text and on the smaller font set above.
    // The parent owns the label.
    label->adjustSize();
    return label;
}

} // namespace

int main(int argc, char** argv)
{
    // QApplication must exist before the first widget. It also takes the options Qt knows out of
    // argv, so the count checked next covers what is left: the program name and the output path.
    QApplication application(argc, argv);
    if (argc != 2)
        return 2;

    // Declared after the application, so it is destroyed before it. The controls made with new
    // below belong to the window or to one of its children and go with it.
    WBPolishedWindow window;
    window.resize(420, 330);

    int x = 14;
    for (const char* name : {"record_n", "play_n", "stop_n", "pause_n"}) {
        (new ImageView(QString::fromLatin1(name), &window))->move(x, 13);
        x += 40;
    }
    auto* level = new LevelBar(0.9, &window);
    level->setGeometry(176, 13, 230, 16);
    auto* slider = new WBMovieSliderCell(&window);
    slider->setTotalTime(100);
    slider->setCurrentTime(35, true);
    auto* sliderBack = new LevelBar(0.0, &window);
    sliderBack->setGeometry(176, 31, 230, 16);
    // The slider moves from the window into the well. Its geometry is set afterwards, since the
    // coordinates then count from the well's corner.
    slider->setParent(sliderBack);
    slider->setGeometry(0, 0, 230, 16);

    auto* effects = new WBSolidColorView(&window);
    effects->setColor(QColor(0x1d, 0x1e, 0x21));
    // Children of this view are placed relative to it: y 10 inside is y 70 in the window.
    effects->setGeometry(0, 60, 420, 246);

    x = 14;
    for (const char* name : {"record_p", "play_p", "play_i", "stop_i", "pause_i"}) {
        (new ImageView(QString::fromLatin1(name), effects))->move(x, 10);
        x += 40;
    }
    x = 14;
    for (const char* group : {"nprev", "nplay", "npause", "nnext"}) {
        // Each button group is a column and each state a row, so y starts again at 54 for every
        // group. The names are joined from both parts, for example "nprev" and "_l_n" to
        // "nprev_l_n".
        int y = 54;
        for (const char* state : {"_l_n", "_l_p", "_n", "_i"}) {
            (new ImageView(QString::fromLatin1(group) + QString::fromLatin1(state), effects))
                ->move(x, y);
            y += 30;
        }
        x += 32;
    }
    auto* lcd = new Lcd(QStringLiteral("time_lcd_l"), effects);
    lcd->setGeometry(150, 54, 110, 24);
    auto* lcdInactive = new Lcd(QStringLiteral("time_lcd"), effects);
    lcdInactive->setGeometry(150, 84, 110, 24);
    auto* volume = new WBVolumeSliderCell(effects);
    volume->setGeometry(280, 58, 100, 16);
    volume->setDoubleValue(0.7);
    auto* speedBack = new LevelBar(0.0, effects);
    speedBack->setGeometry(280, 84, 46, 16);
    (new ImageView(QStringLiteral("speed_knob"), speedBack))->move(19, 1);
    (new ImageView(QStringLiteral("vknob_l-P"), effects))->move(340, 86);
    (new ImageView(QStringLiteral("vknob-D"), effects))->move(356, 86);

    auto* gradient = new WBGradientView(effects);
    gradient->setGeometry(150, 120, 110, 40);
    auto* flipped = new WBGradientView(effects);
    // The same view with its direction set, next to one left at its default, so both can be
    // compared.
    flipped->setDirection(1);
    flipped->setGeometry(270, 120, 110, 40);
    auto* link = new WBLinkedTextField(QStringLiteral("https://warblet.org/"), effects);
    link->setGeometry(150, 170, 160, 20);
    auto* square = new WBSquareButtonCell(QStringLiteral("Square"), effects);
    square->setGeometry(150, 200, 90, 28);
    auto* notResponder = new WBNotResponderButton(QStringLiteral("No focus"), effects);
    notResponder->setGeometry(250, 200, 90, 28);
    caption(QStringLiteral("player buttons: key, pressed, background, inactive"), effects, 14, 176);

    window.show();
    // grab() paints the window and its children directly into a pixmap, so the program can finish
    // without running an event loop.
    const QImage picture = window.grab().toImage();
    // Doubling without smoothing turns each pixel into a sharp block of 2 x 2, which keeps
    // single-pixel edges visible. At a device pixel ratio of 1 the 420 x 330 window becomes 840 x
    // 660.
    picture.scaled(picture.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation)
        .save(QString::fromLocal8Bit(argv[1]));
    return 0;
}
