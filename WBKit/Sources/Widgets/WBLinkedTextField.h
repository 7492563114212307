#pragma once

#include <QLabel>

// A text that works as a web link: blue, underlined while the pointer is over it, and opened
// as a URL when clicked.
class WBLinkedTextField : public QLabel
{
    Q_OBJECT

public:
    explicit WBLinkedTextField(QWidget* parent = nullptr);
    explicit WBLinkedTextField(const QString& text, QWidget* parent = nullptr);

    bool isUnderlined() const { return mUnderlined; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void awakeFromNib();
    void p_setUnderlined(bool underlined);

    bool mUnderlined = false;
};
