#pragma once

#include <QColor>
#include <QWidget>

// A view filled with a linear gradient between two colours, from the top edge (direction 0) or
// from the bottom edge (any other direction).
class WBGradientView : public QWidget
{
    Q_OBJECT

public:
    explicit WBGradientView(QWidget* parent = nullptr);

    QColor startColor() const { return mStartColor; }
    void setStartColor(const QColor& color);
    QColor endColor() const { return mEndColor; }
    void setEndColor(const QColor& color);
    int direction() const { return mDirection; }
    void setDirection(int direction);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor mStartColor;
    QColor mEndColor;
    int mDirection = 0;
};
