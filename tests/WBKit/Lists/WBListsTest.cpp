/*
 * Checks how a table and an outline tell their cell delegate whether the list is active, and how
 * the delegate colours text accordingly. Focus changes in a view are posted through the
 * notification center, and the cell listens for those of its own view; changes of the active
 * window move the cell's state without a post. The tests follow that path with real windows, with
 * events sent by hand and with notifications posted directly. Colours are judged both from the
 * delegate's answers and from the pixels of a grabbed picture, which needs windows that can really
 * become active.
 */
#include "WBContrast.h"
#include "WBFirstResponderNotifications.h"
#include "WBFirstResponderOutlineView.h"
#include "WBFirstResponderTableView.h"
#include "WBNotificationCenter.h"
#include "WBTextFieldCell.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

enum class Kind
{
    Table,
    Outline
};

// Headers and root decoration are switched off and the table's last column is stretched, so both
// kinds show plain rows over the width of the view and the pixel checks can treat them alike.
QAbstractItemView* makeView(Kind kind, QWidget* parent)
{
    if (kind == Kind::Table) {
        auto* table = new WBFirstResponderTableView(parent);
        table->horizontalHeader()->hide();
        table->verticalHeader()->hide();
        table->horizontalHeader()->setStretchLastSection(true);
        return table;
    }
    auto* outline = new WBFirstResponderOutlineView(parent);
    outline->setHeaderHidden(true);
    outline->setRootIsDecorated(false);
    return outline;
}

QStandardItemModel* makeModel(QObject* parent)
{
    auto* model = new QStandardItemModel(parent);
    for (int row = 0; row < 3; ++row) {
        auto* item = new QStandardItem(QStringLiteral("Reminder number %1").arg(row));
        // The row object sits under Qt::UserRole, apart from the displayed text, so a test can
        // tell which of the two a lookup returned.
        item->setData(QStringLiteral("object %1").arg(row), Qt::UserRole);
        model->appendRow(item);
    }
    return model;
}

// A window with a list of three rows (the middle one selected) and a text field under it.
struct ListWindow
{
    // The order matters: setModel installs a new selection model, so the row is selected after it.
    // The view is created and added before the field, which puts it first in the tab order. A view
    // doesn't own its delegate, so the cell gets the view as its parent.
    explicit ListWindow(Kind kind)
    {
        auto* layout = new QVBoxLayout(&window);
        view = makeView(kind, &window);
        field = new QLineEdit(&window);
        layout->addWidget(view);
        layout->addWidget(field);
        view->setModel(makeModel(view));
        cell = new WBTextFieldCell(view);
        view->setItemDelegate(cell);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->selectionModel()->select(view->model()->index(1, 0),
                                       QItemSelectionModel::ClearAndSelect |
                                           QItemSelectionModel::Rows);
        window.resize(260, 160);
    }

    // Activation is granted by the window system and arrives later, so this waits and returns
    // false on a timeout. Callers must assert the result, as the focus checks mean nothing in an
    // inactive window.
    bool activate()
    {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }

    // The window owns the view and the field, and through the view the cell, so the three pointers
    // are valid as long as this struct.
    QWidget window;
    QAbstractItemView* view;
    QLineEdit* field;
    WBTextFieldCell* cell;
};

// Counts the focus notifications a view posts.
struct NotificationCount
{
    // Both handlers capture this, so the struct must stay where it was built. The QObject member
    // rules out copying it. Posts from before its construction aren't counted, which is why tests
    // create it after the first focus.
    explicit NotificationCount(const QAbstractItemView* view)
    {
        auto& center = WBNotificationCenter::defaultCenter();
        center.addObserver(&receiver, QString::fromLatin1(kWBWillBecomeFirstResponderNotification),
                           view, [this](const WBNotification&) { ++becomes; });
        center.addObserver(&receiver, QString::fromLatin1(kWBWillResignFirstResponderNotification),
                           view, [this](const WBNotification&) { ++resigns; });
    }
    QObject receiver;
    int becomes = 0;
    int resigns = 0;
};

QStyleOptionViewItem optionFor(const QAbstractItemView* view, bool selected, bool enabled)
{
    QStyleOptionViewItem option;
    option.initFrom(view);
    // initFrom also copies states such as focus and active window from the widget. Clearing them
    // leaves just the two flags that the caller chose.
    option.state = QStyle::State_None;
    if (enabled)
        option.state |= QStyle::State_Enabled;
    if (selected)
        option.state |= QStyle::State_Selected;
    return option;
}

// Pixels of the selected row's text: white ones and dark ones.
struct RowInk
{
    int white = 0;
    int dark = 0;
};

// Pending events are handled first so that the grab shows the current state. Lightness runs from 0
// to 255, and smoothed glyph edges between the two limits count as neither white nor dark.
RowInk inkOfSelectedRow(const ListWindow& list)
{
    QApplication::processEvents();
    const QRect row = list.view->visualRect(list.view->model()->index(1, 0));
    const QImage picture = list.view->viewport()->grab().toImage();
    RowInk ink;
    for (int y = row.top(); y <= row.bottom(); ++y)
        for (int x = row.left(); x <= row.right(); ++x) {
            const int lightness = picture.pixelColor(x, y).lightness();
            ink.white += lightness > 250;
            ink.dark += lightness < 80;
        }
    return ink;
}

// Does nothing unless WB_SCREENSHOT_DIR names a folder, so ordinary runs write no pictures.
void saveScreenshot(QWidget& widget, const QString& name)
{
    const QString folder = qEnvironmentVariable("WB_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        widget.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// The parameter picks the view class, so one test body covers the table and the outline.
class WBListsTest : public testing::TestWithParam<Kind>
{
};

} // namespace

TEST_P(WBListsTest, ActiveWhileTheListHasTheFocusOfTheActiveWindow)
{
    ListWindow first(GetParam());
    ListWindow second(GetParam());
    // The window hands its first focus to the list.
    ASSERT_TRUE(first.activate());
    ASSERT_TRUE(first.view->hasFocus());
    EXPECT_TRUE(first.cell->active());
    const RowInk focused = inkOfSelectedRow(first);
    EXPECT_GT(focused.white, 20);
    // No dark pixel may remain, which also requires the highlight itself to be lighter than the
    // limit.
    EXPECT_EQ(focused.dark, 0);
    saveScreenshot(first.window, QStringLiteral("list-active"));

    // The other window becomes active: the list keeps its window's focus but is not active.
    NotificationCount count(first.view);
    ASSERT_TRUE(second.activate());
    EXPECT_FALSE(first.cell->active());
    const RowInk background = inkOfSelectedRow(first);
    EXPECT_EQ(background.white, 0);
    EXPECT_GT(background.dark, 20);
    saveScreenshot(first.window, QStringLiteral("list-inactive"));
    // Gives the second list the focus explicitly, so that one list becoming active can be seen to
    // leave the other inactive.
    second.view->setFocus(Qt::MouseFocusReason);
    EXPECT_TRUE(second.cell->active());
    EXPECT_FALSE(first.cell->active());

    // Its window comes back with the list still focused.
    ASSERT_TRUE(first.activate());
    EXPECT_TRUE(first.cell->active());
    EXPECT_FALSE(second.cell->active());
    EXPECT_GT(inkOfSelectedRow(first).white, 20);
    // Window changes are not focus changes of the list.
    EXPECT_EQ(count.becomes, 0);
    EXPECT_EQ(count.resigns, 0);
}

TEST_P(WBListsTest, AWindowComingBackWithoutTheListFocusedLeavesItInactive)
{
    ListWindow first(GetParam());
    ListWindow second(GetParam());
    ASSERT_TRUE(first.activate());
    // The focus leaves the list while its window is still active. When the window returns, the
    // cell must look at who has the focus and not just at the activation.
    first.field->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(second.activate());
    ASSERT_TRUE(first.activate());
    EXPECT_FALSE(first.cell->active());
}

TEST_P(WBListsTest, ATextFieldOfTheSameWindowTakesTheFocusAndTabBringsItBack)
{
    ListWindow list(GetParam());
    ASSERT_TRUE(list.activate());
    list.view->setFocus(Qt::MouseFocusReason);
    // Created after the list has the focus, so the counts start with the move to the text field.
    NotificationCount count(list.view);
    list.field->setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(list.cell->active());
    EXPECT_EQ(count.resigns, 1);
    EXPECT_EQ(inkOfSelectedRow(list).white, 0);
    // Backtab goes to the previous widget in the tab order, which is the list.
    QTest::keyClick(list.field, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(list.view->hasFocus());
    EXPECT_TRUE(list.cell->active());
    EXPECT_EQ(count.becomes, 1);
    EXPECT_GT(inkOfSelectedRow(list).white, 20);
}

// Opening a popup menu takes the focus from the list with PopupFocusReason and closing it gives
// it back the same way; the list stays the focus of its window all along.
TEST_P(WBListsTest, APopupMenuLeavesTheListActive)
{
    ListWindow list(GetParam());
    ASSERT_TRUE(list.activate());
    ASSERT_TRUE(list.view->hasFocus());
    NotificationCount count(list.view);
    // The events are sent by hand and no menu opens. sendEvent doesn't change the application's
    // focus widget, so the list really keeps the focus as it would under a popup.
    QFocusEvent out(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(list.view, &out);
    EXPECT_TRUE(list.cell->active());
    QFocusEvent in(QEvent::FocusIn, Qt::PopupFocusReason);
    QApplication::sendEvent(list.view, &in);
    EXPECT_TRUE(list.cell->active());
    EXPECT_EQ(count.becomes, 0);
    EXPECT_EQ(count.resigns, 0);
}

TEST_P(WBListsTest, AListThatTakesNoFocusPostsNothing)
{
    ListWindow list(GetParam());
    // Set before the window is activated, so that the first focus passes the list by.
    list.view->setFocusPolicy(Qt::NoFocus);
    ASSERT_TRUE(list.activate());
    list.field->setFocus(Qt::MouseFocusReason);
    NotificationCount count(list.view);
    const QRect row = list.view->visualRect(list.view->model()->index(2, 0));
    // Clicks in an item view arrive at its viewport, so the event is sent there and not to the
    // view.
    QTest::mouseClick(list.view->viewport(), Qt::LeftButton, {}, row.center());
    QTest::keyClick(list.field, Qt::Key_Tab);
    // The second Tab goes to whichever widget has the focus after the first, so the keyboard gets
    // two chances to reach the list.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(count.becomes, 0);
    EXPECT_EQ(count.resigns, 0);
    EXPECT_FALSE(list.cell->active());
}

TEST_P(WBListsTest, OnlyItsOwnListsNotificationsMoveACell)
{
    ListWindow list(GetParam());
    ListWindow other(GetParam());
    auto& center = WBNotificationCenter::defaultCenter();
    const QString become = QString::fromLatin1(kWBWillBecomeFirstResponderNotification);
    const QString resign = QString::fromLatin1(kWBWillResignFirstResponderNotification);
    // Notifications are posted directly here, without showing a window, so the cell's state
    // follows from them alone.
    center.post(become, other.view);
    EXPECT_FALSE(list.cell->active());
    center.post(become, list.view);
    EXPECT_TRUE(list.cell->active());
    center.post(resign, other.view);
    // A post without a sender isn't taken as coming from the cell's own list.
    center.post(resign, nullptr);
    EXPECT_TRUE(list.cell->active());
    center.post(resign, list.view);
    EXPECT_FALSE(list.cell->active());
}

TEST_P(WBListsTest, TextColoursFollowSelectionAndActivity)
{
    ListWindow list(GetParam());
    auto& center = WBNotificationCenter::defaultCenter();
    const QColor normal = list.view->palette().color(QPalette::Active, QPalette::Text);
    const QColor disabled = list.view->palette().color(QPalette::Disabled, QPalette::Text);
    const QColor white(Qt::white);
    const QColor red(255, 0, 0);
    // Pure red is too light to read on a row (4:1 on white) and on the grey of an inactive
    // selection: a darker red (any). Disabled text keeps its colours.
    const QColor darkRed;
    const struct
    {
        bool selected, active, enabled;
        QColor text, redText;
    } cases[] = {
        {false, false, true, normal, darkRed}, {true, false, true, normal, darkRed},
        {false, true, true, normal, darkRed},  {true, true, true, white, white},
        {false, false, false, disabled, red},  {true, true, false, white, white},
    };
    for (const auto& c : cases) {
        // A cell that is already inactive simply stays so when a resign notification arrives, so
        // the rows of the table can come in any order.
        center.post(QString::fromLatin1(c.active ? kWBWillBecomeFirstResponderNotification
                                                 : kWBWillResignFirstResponderNotification),
                    list.view);
        ASSERT_EQ(list.cell->active(), c.active);
        const QStyleOptionViewItem option = optionFor(list.view, c.selected, c.enabled);
        EXPECT_EQ(list.cell->textColor(option), c.text) << c.selected << c.active << c.enabled;
        const QColor redText = list.cell->redTextColor(option);
        if (c.redText.isValid()) {
            EXPECT_EQ(redText, c.redText) << c.selected << c.active << c.enabled;
        } else {
            // The hue stays pure red, with no green or blue, while its red part must lie between
            // 100 and 255, both excluded.
            EXPECT_TRUE(redText.green() == 0 && redText.blue() == 0 && redText.red() > 100 &&
                        redText.red() < 255)
                << redText.name().toStdString();
        }
    }
}

// Red text drawn the cell's way, and the row's own text as the list draws it.
class RedTextFieldCell : public WBTextFieldCell
{
public:
    using WBTextFieldCell::WBTextFieldCell;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        // The base class draws the whole row first, and on row 2 the red text is then drawn over
        // it at the right, 4 pixels from the edge.
        WBTextFieldCell::paint(painter, option, index);
        if (index.row() != 2)
            return;
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        // The colour is computed from the option after initStyleOption has filled it and before
        // the palette changes, so it matches the row's state.
        opt.palette.setColor(QPalette::Text, redTextColor(opt));
        opt.text = QStringLiteral("Missed!");
        opt.displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
        drawInteriorWithFrame(painter, opt, index, option.rect.adjusted(0, 0, -4, 0));
    }
};

TEST_P(WBListsTest, TextOnTheSelectionIsReadableWhetherTheListIsActiveOrNot)
{
    ListWindow list(GetParam());
    ListWindow other(GetParam());
    // The new delegate takes over the drawing. The cell made by ListWindow stays alive as a child
    // of the view.
    list.view->setItemDelegate(new RedTextFieldCell(list.view));
    QAbstractItemView* view = list.view;
    // The platform's own selected text, on its selection.
    const double platform =
        WBContrast(view->palette().color(QPalette::Active, QPalette::HighlightedText).rgb(),
                   view->palette().color(QPalette::Active, QPalette::Highlight).rgb());
    // The required contrast is at least 4.5, or the platform's own contrast for selected text if
    // that is higher.
    const double floor = std::max(4.5, platform);
    for (const int row : {1, 2}) {
        view->selectionModel()->select(view->model()->index(row, 0),
                                       QItemSelectionModel::ClearAndSelect |
                                           QItemSelectionModel::Rows);
        for (const bool active : {true, false}) {
            // Activating the other window is what makes the list inactive, with its row still
            // selected.
            ASSERT_TRUE(active ? list.activate() : other.activate());
            QApplication::processEvents();
            const QRect rect = view->visualRect(view->model()->index(row, 0));
            const QImage picture = view->viewport()->grab().toImage();
            // The row's text, and on the last row the red text at its right.
            const QRect left(rect.left(), rect.top(), rect.width() / 2, rect.height());
            // The two halves are measured separately, so well readable row text on the left can't
            // hide a red that is too faint on the right.
            const QRect right(rect.center().x(), rect.top(), rect.width() / 2, rect.height());
            EXPECT_GE(WBTextContrast(picture, left), floor)
                << "row " << row << " active " << active;
            if (row == 2) {
                EXPECT_GE(WBTextContrast(picture, right), floor) << "red, active " << active;
            }
            saveScreenshot(list.window, QStringLiteral("list-row%1-%2")
                                            .arg(row)
                                            .arg(active ? QStringLiteral("active")
                                                        : QStringLiteral("inactive")));
        }
    }
}

TEST_P(WBListsTest, TheRowObjectComesFromTheRowAtTheFrame)
{
    ListWindow list(GetParam());
    list.window.show();
    QApplication::processEvents();
    const QAbstractItemModel* model = list.view->model();
    for (int row = 0; row < 3; ++row) {
        // The cell gets only the rectangle and the view, so it has to find the row from the
        // position.
        const QRect frame = list.view->visualRect(model->index(row, 0));
        EXPECT_EQ(list.cell->objectAtCellFrameInView(frame, list.view).toString(),
                  QStringLiteral("object %1").arg(row));
    }
    const QRect last = list.view->visualRect(model->index(2, 0));
    // Two row heights below the last row there is no item, so the result is an invalid variant. A
    // null view gives the same.
    EXPECT_FALSE(
        list.cell->objectAtCellFrameInView(last.translated(0, last.height() * 2), list.view)
            .isValid());
    EXPECT_FALSE(list.cell->objectAtCellFrameInView(last, nullptr).isValid());

    // The arranged order is the view's: sorted the other way, the first row is the last object.
    auto* sorted = new QSortFilterProxyModel(list.view);
    // Sorting in a proxy leaves the source order alone. Row 0 of the view is then row 2 of the
    // source, which shows that the lookup goes through the view's current model.
    sorted->setSourceModel(list.view->model());
    sorted->sort(0, Qt::DescendingOrder);
    list.view->setModel(sorted);
    QApplication::processEvents();
    const QRect first = list.view->visualRect(sorted->index(0, 0));
    EXPECT_EQ(list.cell->objectAtCellFrameInView(first, list.view).toString(),
              QStringLiteral("object 2"));
}

INSTANTIATE_TEST_SUITE_P(Lists, WBListsTest, testing::Values(Kind::Table, Kind::Outline),
                         [](const testing::TestParamInfo<Kind>& info) {
                             // Gives the test names a readable ending in place of a bare index.
                             return info.param == Kind::Table ? "Table" : "Outline";
                         });

TEST(WBTextFieldCell, TheRowObjectOfAnOutlineChildIsTheChilds)
{
    // The folder and the note are both row 0 under their own parents, so a lookup by row number
    // alone would return the folder. The objects are stored under another role than in the tests
    // above, and the cell is told which one when it is built.
    WBFirstResponderOutlineView outline;
    auto* model = new QStandardItemModel(&outline);
    auto* parent = new QStandardItem(QStringLiteral("Folder"));
    parent->setData(QStringLiteral("folder"), Qt::UserRole + 1);
    auto* child = new QStandardItem(QStringLiteral("Note"));
    child->setData(QStringLiteral("note"), Qt::UserRole + 1);
    parent->appendRow(child);
    model->appendRow(parent);
    outline.setModel(model);
    // The cell is on the stack with the outline as its parent. Being declared later, it is
    // destroyed first and leaves the parent's child list; the other way round, the outline would
    // delete it as well.
    WBTextFieldCell cell(&outline, Qt::UserRole + 1);
    // The child has a visible rectangle only while its parent is expanded.
    outline.expandAll();
    outline.resize(200, 120);
    outline.show();
    QApplication::processEvents();
    const QRect childFrame = outline.visualRect(model->indexFromItem(child));
    EXPECT_EQ(cell.objectAtCellFrameInView(childFrame, &outline).toString(),
              QStringLiteral("note"));
}
