#pragma once

#include <QWidget>

// The dark background of the recorder window's effects area, a shade darker along its
// bottom edge.
class WBEffectsView : public QWidget
{
    Q_OBJECT

public:
    explicit WBEffectsView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
