#pragma once

#include <QRect>
#include <QWidget>

#include <optional>

class QAction;
class QPushButton;
class WBReminderTextField;
class WBRemindersArrayController;
class WBRemindersController;
class WBRemindersTableView;
class WBWindowFrame;

// The reminders list window: every reminder that is not deleted, with Edit, Delete, Fire Now
// and a preview of its recording. Its frame is kept under "NSWindow Frame remindersWindow"; the
// first time it opens 20 pixels to the right of the recorder window, tops aligned, or to its left
// when the right side leaves the screen.
class WBRemindersWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr const char* kFrameAutosaveName = "remindersWindow";

    explicit WBRemindersWindow(WBRemindersController& reminders, QWidget* parent = nullptr);
    ~WBRemindersWindow() override;

    WBRemindersArrayController* arrayController() const { return oArrayController; }
    WBRemindersTableView* tableView() const { return mTableView; }
    WBReminderTextField* cell() const { return mCell; }
    // The list's answer to the Edit menu's Delete (its "delete" selector), also on Backspace.
    QAction* deleteAction() const { return mDeleteAction; }
    // "Fire Now" of the list's context menu: the first listed reminder fires at once.
    QAction* fireNowAction() const { return mFireNowAction; }
    QPushButton* previewButton() const { return mPreviewButton; }

    // Where the window's frame goes the first time: beside the recorder's frame within the
    // screen; nothing without a recorder frame.
    static std::optional<QRect> placement(const QSize& size, const std::optional<QRect>& recorder,
                                          const QRect& screen);

private:
    void p_place();
    void p_updateButtons();

    WBRemindersController& mReminders;
    WBRemindersArrayController* oArrayController;
    WBRemindersTableView* mTableView;
    WBReminderTextField* mCell;
    QAction* mDeleteAction;
    QAction* mFireNowAction;
    QPushButton* mPreviewButton;
    QPushButton* mDeleteButton;
    WBWindowFrame* mFrame;
};
