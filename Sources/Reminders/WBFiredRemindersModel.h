#pragma once

#include "WBMovie.h"

#include <QAbstractListModel>
#include <QString>

#include <memory>
#include <vector>

class WBReminder;

// One firing shown in the fired-reminders window: the reminder, its recording opened for
// playback (none when the file cannot be read), the fired time's text and the file's name.
struct WBFiredReminderRow
{
    quint64 id = 0;
    WBReminder* reminder = nullptr;
    std::unique_ptr<WBMovie> movie;
    QString date;
    QString filename;
};

// The rows of the fired-reminders window, oldest first. A row's data under Qt::UserRole is its
// id, which stays the row's while rows come and go; Qt::DisplayRole is its fired time.
class WBFiredRemindersModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;
    ~WBFiredRemindersModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // Appends the row and answers its id.
    quint64 append(WBFiredReminderRow row);
    void remove(quint64 id);
    // Null for an id no row has.
    WBFiredReminderRow* rowWithId(quint64 id);
    const std::vector<WBFiredReminderRow>& rows() const { return mRows; }
    QModelIndex indexOf(quint64 id) const;
    // Redraws the row (its play state changed).
    void rowChanged(quint64 id);

private:
    std::vector<WBFiredReminderRow> mRows;
    quint64 mNextId = 1;
};
