#pragma once

#include <QAbstractButton>
#include <QImage>

// A round button of the recorder window drawn from two named images: its image, and its
// alternate image while it is pressed.
class WBImageGroupButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit WBImageGroupButton(QWidget* parent = nullptr);

    QString imageName() const { return mImageName; }
    QString alternateImageName() const { return mAlternateImageName; }
    // Both from the named-image cache; the button redraws.
    void setImageNames(const QString& image, const QString& alternate);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString mImageName;
    QString mAlternateImageName;
    QImage mImage;
    QImage mAlternateImage;
};
