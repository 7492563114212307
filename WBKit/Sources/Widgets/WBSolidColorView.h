#pragma once

#include <QColor>
#include <QWidget>

// A view filled with one colour, white until code sets another.
class WBSolidColorView : public QWidget
{
    Q_OBJECT

public:
    explicit WBSolidColorView(QWidget* parent = nullptr);

    QColor color() const { return mColor; }
    void setColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor mColor = Qt::white;
};
