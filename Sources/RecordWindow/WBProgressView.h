#pragma once

#include <QPointer>
#include <QWidget>

// The well behind the recorder window's level bar and playback slider, which take turns in it.
class WBProgressView : public QWidget
{
    Q_OBJECT

public:
    explicit WBProgressView(QWidget* parent = nullptr);

    QWidget* contentView() const { return mContent; }
    // Puts the view in the well in place of the one shown; nothing when it is shown already.
    // The view that leaves is hidden, not deleted.
    void replaceContentView(QWidget* view);
    // Where the content sits.
    QRect contentRect() const;

    QSize sizeHint() const override { return QSize(160, 26); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointer<QWidget> mContent;
};
