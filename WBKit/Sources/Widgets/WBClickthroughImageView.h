#pragma once

#include <QImage>
#include <QLabel>

// An image that takes no clicks of its own: a press on it goes to the view beneath, so that
// in a window that moves by its background the image moves the window too.
class WBClickthroughImageView : public QLabel
{
    Q_OBJECT

public:
    explicit WBClickthroughImageView(QWidget* parent = nullptr);

    QImage image() const { return mImage; }
    void setImage(const QImage& image);

    // A click on the image can move its window.
    bool mouseDownCanMoveWindow() const { return true; }

private:
    QImage mImage;
};
