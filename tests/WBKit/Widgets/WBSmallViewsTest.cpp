/*
 * Tests small widgets by sending them events and by checking what they paint, with pictures taken
 * by grab() and read at single pixels or counted by row. Tests on focus or on the delivery of a
 * press show a window first and wait for it, because a widget has the focus only in an active
 * window and Qt finds the target of a press among the widgets shown.
 */
#include "WBClickthroughImageView.h"
#include "WBGradientView.h"
#include "WBLinkedTextField.h"
#include "WBNotResponderButton.h"
#include "WBSolidColorView.h"
#include "WBSquareButtonCell.h"

#include <QDesktopServices>
#include <QEnterEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Stands in for the browser. QDesktopServices calls the slot by its name through the meta object,
// so the class needs Q_OBJECT, and the moc include at the end supplies the code for that.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls << url; }
};

int rowsWithColour(const QImage& picture, const QColor& colour)
{
    int rows = 0;
    for (int y = 0; y < picture.height(); ++y) {
        int n = 0;
        for (int x = 0; x < picture.width(); ++x)
            n += picture.pixelColor(x, y) == colour;
        // More than a third of the width has to match the colour exactly, at least 74 pixels in a
        // field 220 wide; a line under the text reaches that, and blended edges of letters do not
        // count.
        rows += n > picture.width() / 3;
    }
    return rows;
}

} // namespace

TEST(WBNotResponderButton, TabSkipsItAndAClickStillWorks)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* first = new QLineEdit(&window);
    auto* button = new WBNotResponderButton(QStringLiteral("Go"), &window);
    auto* last = new QLineEdit(&window);
    layout->addWidget(first);
    layout->addWidget(button);
    layout->addWidget(last);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Tab);
    EXPECT_TRUE(last->hasFocus());

    QSignalSpy clicked(button, &QPushButton::clicked);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_TRUE(last->hasFocus());
}

TEST(WBLinkedTextField, UnderlinesWhileThePointerIsOverItAndStaysBlue)
{
    WBLinkedTextField field(QStringLiteral("https://warblet.org/help"));
    field.resize(220, 24);
    const QColor blue(0, 0, 255);
    EXPECT_EQ(field.palette().color(QPalette::WindowText), blue);
    const int plainRows = rowsWithColour(field.grab().toImage(), blue);

    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&field, &enter);
    EXPECT_TRUE(field.isUnderlined());
    // The count is compared with the plain one, so it does not matter whether letters fill rows as
    // well; the underline adds two.
    EXPECT_EQ(rowsWithColour(field.grab().toImage(), blue), plainRows + 2);

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&field, &leave);
    EXPECT_FALSE(field.isUnderlined());
    EXPECT_EQ(rowsWithColour(field.grab().toImage(), blue), plainRows);
    EXPECT_EQ(field.palette().color(QPalette::WindowText), blue);
}

TEST(WBLinkedTextField, ClickOpensTheTextAsAUrlWhenItIsOne)
{
    UrlCatcher catcher;
    // With a handler for the scheme, the URL comes to the catcher and no browser is started.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    WBLinkedTextField field(QStringLiteral("https://warblet.org/help"));
    field.resize(220, 24);
    QTest::mouseClick(&field, Qt::LeftButton);
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls[0], QUrl(QStringLiteral("https://warblet.org/help")));

    // The texts are one without a scheme, one with a space in its host, which QUrl does not
    // accept, and an empty one.
    for (const QString& text :
         {QStringLiteral("not a link"), QStringLiteral("https://exa mple"), QString()}) {
        field.setText(text);
        QTest::mouseClick(&field, Qt::LeftButton);
    }
    EXPECT_EQ(catcher.urls.size(), 1);
    // The catcher lives on this test's stack, so the handler must not outlast it.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

TEST(WBGradientView, DirectionTurnsTheGradientEndForEnd)
{
    WBGradientView view;
    view.resize(20, 100);
    QImage picture = view.grab().toImage();
    // The untouched view runs from 128 at the top to 140 at the bottom, and direction 7 swaps the
    // two; the tolerance of one level allows for rounding.
    EXPECT_NEAR(picture.pixelColor(10, 0).red(), 128, 1);
    EXPECT_NEAR(picture.pixelColor(10, 99).red(), 140, 1);
    view.setDirection(7);
    picture = view.grab().toImage();
    EXPECT_NEAR(picture.pixelColor(10, 0).red(), 140, 1);
    EXPECT_NEAR(picture.pixelColor(10, 99).red(), 128, 1);
    view.setDirection(0);
    view.setStartColor(Qt::red);
    view.setEndColor(Qt::blue);
    picture = view.grab().toImage();
    // The middle of row 0 lies half a row into 100, so the colour there is already about 0.5 %
    // blue: red near 254 and blue near 1. Hence limits instead of exact colours.
    EXPECT_GT(picture.pixelColor(10, 0).red(), 250);
    EXPECT_LT(picture.pixelColor(10, 0).blue(), 5);
    EXPECT_GT(picture.pixelColor(10, 99).blue(), 250);
}

TEST(WBClickthroughImageView, APressOnTheImageGoesToTheViewBeneath)
{
    // Stands for a window that moves by its background.
    struct Background : QWidget
    {
        void mousePressEvent(QMouseEvent* event) override
        {
            presses << event->position().toPoint();
            event->accept();
        }
        QList<QPoint> presses;
    } background;
    background.resize(100, 100);
    auto* view = new WBClickthroughImageView(&background);
    QImage picture(40, 40, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    view->setImage(picture);
    view->setGeometry(10, 10, 40, 40);
    background.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&background));
    EXPECT_TRUE(view->mouseDownCanMoveWindow());
    EXPECT_EQ(view->grab().toImage().pixelColor(20, 20), QColor(Qt::red));

    // childAt passes over widgets that are transparent for mouse events, so null means that the
    // view takes no part in the search for a target.
    EXPECT_EQ(background.childAt(30, 30), nullptr);
    // The press goes to the native window, so Qt has to find the target itself; a press sent
    // straight to the background widget would not test the view.
    QTest::mousePress(background.windowHandle(), Qt::LeftButton, {}, QPoint(30, 30));
    QTest::mouseRelease(background.windowHandle(), Qt::LeftButton, {}, QPoint(30, 30));
    EXPECT_EQ(background.presses, QList<QPoint>{QPoint(30, 30)});
}

TEST(WBSolidColorView, IsWhiteUntilGivenAColour)
{
    WBSolidColorView view;
    view.resize(10, 10);
    EXPECT_EQ(view.grab().toImage().pixelColor(5, 5), QColor(Qt::white));
    view.setColor(QColor(10, 20, 30));
    EXPECT_EQ(view.grab().toImage().pixelColor(5, 5), QColor(10, 20, 30));
}

TEST(WBSquareButtonCell, FocusRingIsDrawnOnlyWithFocus)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* other = new QLineEdit(&window);
    auto* button = new WBSquareButtonCell(QStringLiteral("Square"), &window);
    layout->addWidget(other);
    layout->addWidget(button);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The field is there to hold the focus, so that the first picture shows the button without it.
    other->setFocus();
    const QImage unfocused = button->grab().toImage();
    button->setFocus();
    ASSERT_TRUE(button->hasFocus());
    const QImage focused = button->grab().toImage();
    EXPECT_NE(focused, unfocused);
    // Nothing of the ring on the outermost columns and rows.
    for (int y = 0; y < focused.height(); ++y) {
        EXPECT_EQ(focused.pixel(0, y), unfocused.pixel(0, y)) << y;
        EXPECT_EQ(focused.pixel(1, y), unfocused.pixel(1, y)) << y;
    }
    for (int x = 0; x < focused.width(); ++x)
        EXPECT_EQ(focused.pixel(x, 0), unfocused.pixel(x, 0)) << x;
}

#include "WBSmallViewsTest.moc"
