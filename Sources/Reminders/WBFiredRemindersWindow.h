#pragma once

#include <QWidget>

#include <functional>

class QAction;
class WBFiredRemindersTableView;
class WBUserDefaults;
class WBWindowFrame;

// The fired-reminders window: its list on the pattern "fired", its frame kept under
// "NSWindow Frame firedRemindersWindow" (centred the first time), and the Delete command for
// the selected row. Closing it by any means tells its controller first.
class WBFiredRemindersWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr const char* kFrameAutosaveName = "firedRemindersWindow";

    explicit WBFiredRemindersWindow(WBUserDefaults& defaults, QWidget* parent = nullptr);
    ~WBFiredRemindersWindow() override;

    WBFiredRemindersTableView* tableView() const { return mTableView; }
    QAction* deleteAction() const { return mDeleteAction; }

    // Called once when the window closes, before it hides.
    void setWillClose(std::function<void()> willClose) { mWillClose = std::move(willClose); }
    // Called by the Delete command.
    void setDeleteSelected(std::function<void()> remove) { mDeleteSelected = std::move(remove); }

    // Whether the Delete command is offered: a row is selected.
    bool validateDelete() const;
    // The window's own area that high, the top edge of its frame where it is.
    void setContentHeight(int height);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    WBWindowFrame* mFrame;
    WBFiredRemindersTableView* mTableView;
    QAction* mDeleteAction;
    std::function<void()> mWillClose;
    std::function<void()> mDeleteSelected;
    bool mClosing = false;
};
