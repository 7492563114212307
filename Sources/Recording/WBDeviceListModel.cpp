/*
 * Presents the engine's preview or recording devices as a flat, read-only Qt list. refresh() runs
 * at construction and again on each devicesChanged signal, fetching a complete new list and
 * swapping it in as a model reset. Separators are rows too, so row numbers count them, but they
 * carry no title, uid or tag and cannot be selected.
 */
#include "WBDeviceListModel.h"

#include "WBRecordingManager.h"

WBDeviceListModel::WBDeviceListModel(WBRecordingManager& engine, Kind kind, QObject* parent)
    : QAbstractListModel(parent), mEngine(engine), mKind(kind)
{
    // Nothing outside can be connected yet, so signals emitted by this first call go unheard.
    refresh();
    connect(&mEngine, &WBRecordingManager::devicesChanged, this, [this] { refresh(); });
}

bool WBDeviceListModel::refresh(WBRecordingFailure* failure)
{
    std::vector<WBDeviceMenuItem> items;
    WBRecordingFailure why;
    const bool listed = mKind == PreviewDevices ? mEngine.previewDeviceItems(&items, &why)
                                                : mEngine.recordDeviceItems(&items, &why);
    // On failure the old rows stay as they were, and the reason goes both to the caller and into
    // mFailure.
    if (!listed) {
        if (failure)
            *failure = why;
        // Only the first of several failures in a row is announced; a success clears mFailure, so
        // the next failure is announced again.
        const bool first = mFailure.isEmpty();
        mFailure = why;
        if (first)
            emit failed(mFailure);
        return false;
    }
    mFailure = WBRecordingFailure();
    // The swap has to happen between the two reset calls, which make attached views drop their old
    // indexes.
    beginResetModel();
    mItems = std::move(items);
    endResetModel();
    emit refreshed();
    return true;
}

int WBDeviceListModel::selectedRow() const
{
    for (std::size_t row = 0; row < mItems.size(); ++row)
        if (mItems[row].selected)
            return int(row);
    // No row is marked as selected, or the list is empty.
    return -1;
}

int WBDeviceListModel::rowCount(const QModelIndex& parent) const
{
    // Only the invisible root has rows; an item has no children.
    return parent.isValid() ? 0 : int(mItems.size());
}

QVariant WBDeviceListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return QVariant();
    const WBDeviceMenuItem& item = mItems[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return item.separator ? QVariant() : QVariant(item.title);
    case Qt::AccessibleDescriptionRole:
        // How a combo box knows its separators.
        return item.separator ? QVariant(QStringLiteral("separator")) : QVariant();
    case UidRole:
        return item.separator ? QVariant() : QVariant(item.uid);
    case TagRole:
        return item.separator ? QVariant() : QVariant(item.tag);
    case SeparatorRole:
        return item.separator;
    default:
        return QVariant();
    }
}

Qt::ItemFlags WBDeviceListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return Qt::NoItemFlags;
    const WBDeviceMenuItem& item = mItems[std::size_t(index.row())];
    // Without flags a row is shown but can be neither picked nor focused.
    if (item.separator || !item.enabled)
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}
