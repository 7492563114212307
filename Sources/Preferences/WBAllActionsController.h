#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QVariantMap>

#include <functional>

class QMimeData;
class WBAction;
class WBManagedObjectContext;

// Every action, built-in and custom, in the user's order ("sort"), as the Actions pane lists
// it: a column to switch an action on or off and a column with its icon, its name and a second
// line ("Built-in", the script's file name, or "File missing"). Rows move by dragging inside
// the list. It follows the store's changes. Main thread only.
class WBAllActionsController : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column
    {
        ActiveColumn,
        NameColumn,
        ColumnCount
    };
    enum Role
    {
        SecondLineRole = Qt::UserRole, // the second line of a row
        ActionRole,                    // the row's WBAction, as a WBStoreObject*
    };
    // The data type of row drags: the dragged row numbers as a property list.
    static const QString kWBZActionMovedRowsType;

    // Over the actions of the context; save writes the store (presenting a failure).
    WBAllActionsController(WBManagedObjectContext* context, std::function<bool()> save,
                           QObject* parent = nullptr);
    ~WBAllActionsController() override;

    WBManagedObjectContext* context() const { return mContext; }
    QList<WBAction*> arrangedObjects() const { return mArranged; }
    WBAction* actionAt(int row) const;
    int rowOf(const WBAction* action) const { return int(mArranged.indexOf(action)); }
    // Reads the actions again in their order.
    void rearrangeObjects();

    // A new action with the editor's name, script and icon (not built in, offered in the menus,
    // sorted by the moment it was made), or the edited action given them; then the store is
    // saved.
    WBAction* insertAction(const QString& name, const QString& path, const QString& icon);
    void updateAction(WBAction* action, const QString& name, const QString& path,
                      const QString& icon);
    // Only custom actions can be removed: false when any of the rows holds a built-in one.
    bool canRemove(const QList<int>& rows) const;
    // Deletes the rows' actions, none of them when one is built in.
    void remove(const QList<int>& rows);
    // The row at from dropped above the row at to (the row count: below the last one);
    // false when it does not move.
    bool acceptDrop(int from, int to);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDropActions() const override;
    Qt::DropActions supportedDragActions() const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

    // The first row number a drag carries, -1 when it carries none.
    static int draggedRow(const QMimeData* data);

private:
    void p_managedObjectsDidChange(const QVariantMap& userInfo);

    WBManagedObjectContext* mContext;
    std::function<bool()> mSave;
    QList<WBAction*> mArranged;
};
