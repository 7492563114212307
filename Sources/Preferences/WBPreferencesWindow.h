#pragma once

#include <QPointer>
#include <QSize>
#include <QWidget>

class QToolBar;
class QVBoxLayout;
class QVariantAnimation;
class WBWindowFrame;

// The preferences window: a toolbar over the pane it shows, a size that only changes with the
// pane (growing or shrinking from its top-left corner, animated while it is shown), closed by
// the Escape key.
class WBPreferencesWindow : public QWidget
{
    Q_OBJECT

public:
    explicit WBPreferencesWindow(QWidget* parent = nullptr);
    ~WBPreferencesWindow() override;

    QToolBar* toolbar() const { return mToolbar; }
    int toolbarHeight() const;

    // The view shown below the toolbar; the one it replaces is hidden, not deleted.
    QWidget* contentView() const { return mContentView; }
    void setContentView(QWidget* view);

    // Makes the window that size, animated when it is shown (finished() follows), else at
    // once; the top-left corner stays.
    void setSizeAnimated(const QSize& size);
    // Centres the frame, the window manager's decoration included, on the window's screen.
    void centre();
    bool isAnimating() const;

    static constexpr int kAnimationMs = 160;

signals:
    // The size asked for last has been reached.
    void finished();
    void windowWillClose();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QToolBar* mToolbar;
    QVBoxLayout* mLayout;
    QPointer<QWidget> mContentView;
    QVariantAnimation* mAnimation;
    WBWindowFrame* mFrame;
};
