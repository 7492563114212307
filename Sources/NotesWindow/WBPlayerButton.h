#pragma once

#include <QAbstractButton>
#include <QImage>

// A button of the player drawn from two pictures: its image, and its alternate image while it
// is pressed. Without an image it draws nothing.
class WBPlayerButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit WBPlayerButton(QWidget* parent = nullptr);

    QImage image() const { return mImage; }
    QImage alternateImage() const { return mAlternateImage; }
    // The button redraws.
    void setImages(const QImage& image, const QImage& alternate);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage mImage;
    QImage mAlternateImage;
};
