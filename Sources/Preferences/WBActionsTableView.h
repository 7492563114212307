#pragma once

#include <QTableView>

// The actions list: one row at a time is selected, no cell draws a focus frame; rows move by
// dragging within the list (drags from anywhere else are refused), with a picture of the
// dragged row.
class WBActionsTableView : public QTableView
{
    Q_OBJECT

public:
    explicit WBActionsTableView(QWidget* parent = nullptr);

    // The picture dragged for the row.
    QPixmap dragImageForRow(int row) const;

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};
