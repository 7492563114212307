#pragma once

#include <QPointer>
#include <QWidget>

class QSplitter;

// A grip in the folder pane that drags the divider of the split view beside it, with the
// divider's own cursor.
class WBDividerDragView : public QWidget
{
    Q_OBJECT

public:
    WBDividerDragView(QSplitter* splitter, QWidget* parent = nullptr);

    QSize sizeHint() const override { return QSize(14, 20); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QPointer<QSplitter> mSplitter;
    int mGrabOffset = 0;
};
