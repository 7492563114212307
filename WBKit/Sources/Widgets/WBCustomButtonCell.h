#pragma once

#include "WBImageSetCell.h"

#include <QAbstractButton>
#include <QColor>

#include <memory>

class WBCellImageSet;

// A button whose background is a three-slice image of an image set, with its title on top.
class WBCustomButtonCell : public QAbstractButton, public WBImageSetCell
{
    Q_OBJECT

public:
    explicit WBCustomButtonCell(QWidget* parent = nullptr);

    std::shared_ptr<WBCellImageSet> backgroundImageSet() const { return mBackgroundImageSet; }
    void setBackgroundImageSet(std::shared_ptr<WBCellImageSet> set);
    // Points added to the title's y and height.
    float titleVerticalOffset() const { return mTitleVerticalOffset; }
    void setTitleVerticalOffset(float offset);
    // An invalid colour draws the title in the palette's button text colour.
    QColor titleColor() const { return mTitleColor; }
    void setTitleColor(const QColor& color);
    void setTitle(const QString& title);

    // Draws the whole button; throws WBProgrammingError when the widget's height is not the
    // background image's height.
    void drawWithFrame(QPainter& painter, const QRectF& frame);
    void drawInteriorWithFrame(QPainter& painter, const QRectF& frame);

    bool cellIsHighlighted() const override { return isDown(); }
    bool cellIsEnabled() const override { return isEnabled(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<WBCellImageSet> mBackgroundImageSet;
    float mTitleVerticalOffset = 0.0f;
    QColor mTitleColor;
};
