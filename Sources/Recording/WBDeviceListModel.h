#pragma once

#include "WBDeviceMenuItem.h"
#include "WBRecordingFailure.h"

#include <QAbstractListModel>

#include <vector>

class WBRecordingManager;

// The items of a device pop-up as a list model, read from the capture engine: the
// record-capable devices, or "None", a separator and the preview-capable devices. It reads
// them again whenever the engine says that devices came or went; a listing that fails leaves
// the last items read, and is announced once, until a listing works again. Main thread only.
class WBDeviceListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Kind
    {
        RecordDevices,
        PreviewDevices
    };
    enum Role
    {
        UidRole = Qt::UserRole, // the device UID ("None" for no monitoring)
        TagRole,                // the device's position in the server's device list
        SeparatorRole,          // true for the separator
    };

    // Fills itself at once; a list that cannot be read stays empty, and failure() says why.
    WBDeviceListModel(WBRecordingManager& engine, Kind kind, QObject* parent = nullptr);

    // Reads the devices again; false, the items left as they were and the failure given when
    // asked, when the list cannot be read.
    bool refresh(WBRecordingFailure* failure = nullptr);
    // Why the last listing failed; empty when it worked.
    const WBRecordingFailure& failure() const { return mFailure; }
    // The row of the stored device; -1 when none is stored or listed.
    int selectedRow() const;
    const WBDeviceMenuItem& item(int row) const { return mItems.at(std::size_t(row)); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // The items were read again (also when nothing changed).
    void refreshed();
    // A listing failed after the last one worked; the failures that follow it are not told.
    void failed(const WBRecordingFailure& failure);

private:
    WBRecordingManager& mEngine;
    Kind mKind;
    std::vector<WBDeviceMenuItem> mItems;
    WBRecordingFailure mFailure;
};
