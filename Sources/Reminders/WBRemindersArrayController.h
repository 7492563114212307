#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QPointer>

#include <memory>

class QItemSelectionModel;
class QWidget;
class WBMovie;
class WBReminder;
class WBReminderSheetController;
class WBRemindersController;

// The reminders list's content: every reminder that is not deleted, the furthest next
// occurrence first, rearranged after each change of the store. Edits a reminder through the
// reminder sheet, soft-deletes the selected one, fires one at once and previews a reminder's
// recording until the selection changes or it ends. A row's data under Qt::UserRole is its reminder
// (WBStoreObject*), under Qt::DisplayRole its schedule text.
class WBRemindersArrayController : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit WBRemindersArrayController(WBRemindersController& reminders,
                                        QObject* parent = nullptr);
    ~WBRemindersArrayController() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    const QList<WBReminder*>& arrangedObjects() const { return mArranged; }
    // Fetches and sorts again.
    void rearrangeObjects();
    WBReminder* reminderAt(const QModelIndex& index) const;

    // The list's selection, which the Delete command and the preview follow.
    void setSelectionModel(QItemSelectionModel* selection);
    WBReminder* selectedReminder() const;
    bool canRemove() const { return selectedReminder() != nullptr; }

    // Opens the reminder sheet on the reminder over the window; OK writes its date and
    // weekdays (none unless repeating) and saves.
    void editReminder(WBReminder* reminder, QWidget* window);
    void editSelectedReminder(QWidget* window);
    // Soft-deletes the selected reminder and saves.
    void remove();
    // Fires the first listed reminder at once in the fired-reminders window; nothing when the
    // list is empty.
    void fireSomeReminder();
    // Plays the reminder's recording when a reminder is selected; a preview playing stops.
    void playMovie(WBReminder* reminder);
    WBMovie* playingMovie() const { return mPlayingMovie.get(); }
    // The sheet while an edit is open.
    WBReminderSheetController* sheetController() const;

private:
    void p_sheetDidEnd(int returnCode, WBReminder* reminder);
    void p_stopPreview();

    WBRemindersController& mReminders;
    QList<WBReminder*> mArranged;
    QPointer<QItemSelectionModel> mSelection;
    QPointer<WBReminderSheetController> mWindowController;
    std::unique_ptr<WBMovie> mPlayingMovie;
    bool mRearrangePending = false;
};
