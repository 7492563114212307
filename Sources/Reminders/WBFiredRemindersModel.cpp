/*
 * Keeps the fired reminders in a vector, in the order they were appended, and tells the attached
 * views about insertions, removals and changed rows. Callers hold a row's id rather than its
 * position: each lookup scans the vector, so an id still finds its row after rows before it have
 * gone. A pointer from rowWithId points into the vector and must not be kept across an append or a
 * remove.
 */
#include "WBFiredRemindersModel.h"

#include "WBMovie.h"

WBFiredRemindersModel::~WBFiredRemindersModel() = default;

int WBFiredRemindersModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(mRows.size());
}

QVariant WBFiredRemindersModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(mRows.size()))
        return QVariant();
    const WBFiredReminderRow& row = mRows[std::size_t(index.row())];
    if (role == Qt::UserRole)
        return row.id;
    if (role == Qt::DisplayRole)
        return row.date;
    if (role == Qt::ToolTipRole)
        return row.filename;
    return QVariant();
}

quint64 WBFiredRemindersModel::append(WBFiredReminderRow row)
{
    // The id passed in is overwritten. Numbering starts at 1 and only goes up, so 0, the id of a
    // fresh row struct, matches no row.
    row.id = mNextId++;
    const int at = int(mRows.size());
    beginInsertRows(QModelIndex(), at, at);
    mRows.push_back(std::move(row));
    endInsertRows();
    return mRows.back().id;
}

void WBFiredRemindersModel::remove(quint64 id)
{
    const QModelIndex index = indexOf(id);
    if (!index.isValid())
        return;
    beginRemoveRows(QModelIndex(), index.row(), index.row());
    // The movie stops as it goes, after the row has left the list.
    WBFiredReminderRow gone = std::move(mRows[std::size_t(index.row())]);
    mRows.erase(mRows.begin() + index.row());
    endRemoveRows();
}

WBFiredReminderRow* WBFiredRemindersModel::rowWithId(quint64 id)
{
    for (WBFiredReminderRow& row : mRows)
        if (row.id == id)
            return &row;
    return nullptr;
}

QModelIndex WBFiredRemindersModel::indexOf(quint64 id) const
{
    for (std::size_t i = 0; i < mRows.size(); ++i)
        if (mRows[i].id == id)
            return index(int(i));
    return QModelIndex();
}

void WBFiredRemindersModel::rowChanged(quint64 id)
{
    const QModelIndex index = indexOf(id);
    if (index.isValid())
        emit dataChanged(index, index);
}
