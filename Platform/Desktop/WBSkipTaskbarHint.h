#pragma once

#include <QObject>

#include <cstdint>

class QWidget;

// Keeps the program's windows out of the taskbar, as a tray program's are: while it exists, an
// application-wide filter marks every top-level window for the window manager
// (_NET_WM_STATE_SKIP_TASKBAR under X11) each time before it is mapped. Pagers still show the
// windows. Without X11 it marks nothing.
class WBSkipTaskbarHint : public QObject
{
    Q_OBJECT

public:
    explicit WBSkipTaskbarHint(QObject* parent = nullptr);
    ~WBSkipTaskbarHint() override;

    // Whether the hint is for the window: one the window manager frames, not a menu, a tooltip
    // or a window outside the window manager (the tray's icon).
    static bool isFor(const QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void p_mark(QWidget* window);

    std::uint32_t mState = 0;
    std::uint32_t mSkipTaskbar = 0;
};
