#pragma once

#include <QColor>
#include <QPointer>
#include <QStyledItemDelegate>

class QAbstractItemView;

// Base of the list rows' delegates: finds the model object of the row it draws and keeps
// whether its list is active (it has the focus of the active window), in which case a selected
// row's text is white; otherwise a selected row keeps its normal text colour on a grey selection.
// Text on a selected row is always readable there: the selection colour is darkened under the
// white text where the desktop's is too light for it, and a text colour of its own is darkened
// (or lightened) on the grey.
class WBTextFieldCell : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // Follows controlView's focus notifications and its window's activation; the caller installs
    // the cell as the view's (or a column's) delegate. A row's object is the data of its first
    // column under objectRole.
    explicit WBTextFieldCell(QAbstractItemView* controlView, int objectRole = Qt::UserRole);

    // The view while it is one: null once it is being destroyed.
    QAbstractItemView* controlView() const;

    // The object of the row at the frame's top left corner in view; invalid under no row.
    QVariant objectAtCellFrameInView(const QRect& cellFrame, const QAbstractItemView* view) const;

    bool active() const { return mActive; }
    // White for a selected row of an active list; otherwise the row's own text colour.
    virtual QColor textColor(const QStyleOptionViewItem& option) const;
    // White for a selected row of an active list; otherwise red (darker where the row needs it).
    QColor redTextColor(const QStyleOptionViewItem& option) const;
    // What a selected row is drawn on: the selection colour under its text while the list is
    // active, the grey otherwise.
    QColor selectionColor(const QStyleOptionViewItem& option) const;
    // The colour as text is drawn in the row: made readable on the selection of a selected row,
    // on the row's own ground (its alternate colour too) otherwise; disabled text as it is.
    QColor readableOnRow(const QColor& text, const QStyleOptionViewItem& option) const;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Draws the row's own text inside frame in textColor, cut short to fit.
    void drawInteriorWithFrame(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index, const QRect& frame) const;

private:
    void p_windowDidBecomeKey();
    void p_windowDidResignKey();

    // Compared as an object only: while the view is destroyed, events still reach the filter.
    QPointer<QObject> mControlView;
    int mObjectRole;
    bool mActive = false;
};
