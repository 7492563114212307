#pragma once

#include <QBrush>
#include <QWidget>

// A window whose background is a picture of its own size: a light grey face between a top band
// and a bottom band, each drawn in three slices from the images "windowTop" and "windowBottom".
class WBPolishedWindow : public QWidget
{
    Q_OBJECT

public:
    explicit WBPolishedWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    // The current background: a pattern made of one picture exactly as large as the window.
    QBrush backgroundBrush() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QBrush p_patternedBackgroundColor() const;

    // Made again at each resize while shown; a hidden window makes it when next needed.
    mutable QBrush mBackground;
    mutable QSize mBackgroundSize;
};
