#pragma once

#include "WBToolbarConfiguration.h"

#include <QHash>
#include <QPointer>
#include <QToolBar>

class QMenu;
class QWidgetAction;
class WBToolbarCustomizeSheet;
class WBUserDefaults;

// A toolbar whose items the user chooses and orders on the sheet that "Customize Toolbar..." of
// its context menu opens, or its own customize item. The choice is kept in the user defaults
// at every change and read back when the toolbar is set up, so it holds at the next opening.
// The items other than spaces and separators are views the owner hands in once; a view left
// out of the toolbar stays alive, hidden.
class WBCustomizableToolbar : public QToolBar
{
    Q_OBJECT

public:
    WBCustomizableToolbar(const WBToolbarConfiguration& configuration, WBUserDefaults& defaults,
                          QWidget* parent = nullptr);
    ~WBCustomizableToolbar() override;

    // The view that shows the item, and its name on the customize sheet.
    void setItemView(const QString& identifier, const QString& name, QWidget* view);
    // Shows the kept choice, else the default set.
    void restoreConfiguration();

    QStringList itemIdentifiers() const { return mItems; }
    // Shows the items (those not allowed and repeats left out) and keeps the choice.
    void setItemIdentifiers(const QStringList& items);

    QMenu* contextMenu() const { return mContextMenu; }
    // Opens the customize sheet over the window; the sheet while it is open.
    void runCustomizationPalette();
    WBToolbarCustomizeSheet* customizeSheet() const;

signals:
    // The items shown changed.
    void itemsChanged();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void p_showItems(const QStringList& items);
    QAction* p_addSpaceItem(const QString& identifier);

    const WBToolbarConfiguration mConfiguration;
    WBUserDefaults& mDefaults;
    QHash<QString, QWidgetAction*> mViewItems;
    QHash<QString, QString> mNames;
    // The spaces and separators shown now, made for each showing.
    QList<QAction*> mSpaceItems;
    QStringList mItems;
    QMenu* mContextMenu;
    QPointer<WBToolbarCustomizeSheet> mSheet;
};
