#pragma once

#include "WBFolderCountTextFieldCell.h"
#include "WBTextFieldCell.h"

#include <QRect>

class WBFolder;

// A row of the folder list: the folder's icon, its name, and for the system folder the
// number of its notes in a badge. The name is edited in place (a rename).
class WBFolderTextFieldCell : public WBTextFieldCell
{
    Q_OBJECT

public:
    // The rows' folders are the data of the view's model under objectRole.
    explicit WBFolderTextFieldCell(QAbstractItemView* controlView, int objectRole = Qt::UserRole);

    // The parts of a row at the frame, worked out before each drawing.
    struct Rects
    {
        QRect icon;
        QRect name;
        QRect noteCount; // empty without a badge
    };
    Rects recalculateRects(const QRect& cellFrame, const QString& badge) const;
    // The badge text of the row at the frame: the system folder's number of notes not
    // deleted, none for other folders or no notes.
    QString noteCountStringFromRect(const QRect& cellFrame) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

private:
    WBFolder* p_folderAt(const QRect& cellFrame) const;

    mutable WBFolderCountTextFieldCell mFolderCountCell;
};
