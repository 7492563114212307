/*
 * Shows the actions in a table and lets the user add, edit and remove them. The buttons work on
 * the table's selection, and changes go through oActionsController, which is also the table's
 * model. Adding and editing share one sheet: p_beginSheet fills and opens it, and when it finishes
 * p_actionPanelDidEnd writes the result to the model and selects the row. On this path a null
 * action stands for a new one. When the selection changes or the model is reset, p_updateButtons
 * decides which buttons are enabled.
 */
#include "WBActionsPreferencesController.h"

#include "WBAction.h"
#include "WBActionPanel.h"
#include "WBActionTextField.h"
#include "WBActionsTableView.h"
#include "WBAllActionsController.h"
#include "WBLocalizedString.h"
#include "WBPreferencePane.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

WBActionsPreferencesController::WBActionsPreferencesController(const Collaborators& collaborators,
                                                               QWidget* parent)
    : QWidget(parent), mServices(collaborators),
      oActionsController(new WBAllActionsController(mServices.context, mServices.save, this)),
      oActionsTable(new WBActionsTableView(this)), mRemoveButton(new QToolButton(this)),
      mEditButton(new QPushButton(WBLocalizedString("Edit..."), this))
{
    // The model comes first: setting it gives the table a new selection model, which is connected
    // to below, and the header has a section to configure only once the model has columns.
    oActionsTable->setModel(oActionsController);
    // A view does not own its delegates, so the table is made the parent and deletes this one.
    oActionsTable->setItemDelegateForColumn(WBAllActionsController::NameColumn,
                                            new WBActionTextField(oActionsTable));
    oActionsTable->horizontalHeader()->setSectionResizeMode(WBAllActionsController::ActiveColumn,
                                                            QHeaderView::ResizeToContents);
    oActionsTable->horizontalHeader()->setStretchLastSection(true);
    // Room for five rows: 5 * 40 + 30 = 230 pixels, 30 of them beyond the rows themselves.
    oActionsTable->setMinimumHeight(5 * WBActionTextField::kRowHeight + 30);

    auto* add = new QToolButton(this);
    add->setText(QStringLiteral("+"));
    add->setToolTip(WBLocalizedString("New Action"));
    add->setAccessibleName(WBLocalizedString("New Action"));
    mRemoveButton->setText(QStringLiteral("\u2212"));
    mRemoveButton->setToolTip(WBLocalizedString("Remove Action"));
    mRemoveButton->setAccessibleName(WBLocalizedString("Remove Action"));
    for (QToolButton* button : {add, mRemoveButton})
        button->setMinimumSize(28, 26);
    auto* help = WBPreferencePane::helpButton(this);
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(4);
    buttons->addWidget(add);
    buttons->addWidget(mRemoveButton);
    buttons->addWidget(mEditButton);
    buttons->addStretch(1);
    buttons->addWidget(help);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 14);
    layout->addWidget(oActionsTable, 1);
    layout->addLayout(buttons);
    setMinimumWidth(500);

    connect(add, &QToolButton::clicked, this, &WBActionsPreferencesController::newAction);
    connect(mRemoveButton, &QToolButton::clicked, this,
            &WBActionsPreferencesController::removeAction);
    connect(mEditButton, &QPushButton::clicked, this, &WBActionsPreferencesController::editAction);
    connect(help, &QToolButton::clicked, this,
            &WBActionsPreferencesController::showCustomActionsHelp);
    // The clicked index is dropped; editAction goes by the selection.
    connect(oActionsTable, &QAbstractItemView::doubleClicked, this,
            &WBActionsPreferencesController::editAction);
    // A reset clears the selection without selectionChanged, so the buttons need this signal too.
    connect(oActionsController, &QAbstractItemModel::modelReset, this,
            &WBActionsPreferencesController::p_updateButtons);
    connect(oActionsTable->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &WBActionsPreferencesController::p_updateButtons);
    p_updateButtons();
}

WBActionsPreferencesController::~WBActionsPreferencesController() = default;

int WBActionsPreferencesController::selectedRow() const
{
    // Only rows selected in full count. With several selected the first one listed is taken, which
    // need not be the topmost.
    const QModelIndexList rows = oActionsTable->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void WBActionsPreferencesController::newAction()
{
    p_beginSheet(nullptr);
}

void WBActionsPreferencesController::editAction()
{
    WBAction* action = oActionsController->actionAt(selectedRow());
    // A double click does not pass through the Edit button, so the button's disabled state cannot
    // keep built-in actions from being edited; this test does.
    if (action && action->isSystemAction())
        return;
    p_beginSheet(action);
}

bool WBActionsPreferencesController::canRemove() const
{
    QList<int> rows;
    for (const QModelIndex& index : oActionsTable->selectionModel()->selectedRows())
        rows.append(index.row());
    return oActionsController->canRemove(rows);
}

void WBActionsPreferencesController::removeAction()
{
    // The row numbers are gathered before anything is removed, since a removal can change the
    // selection.
    QList<int> rows;
    for (const QModelIndex& index : oActionsTable->selectionModel()->selectedRows())
        rows.append(index.row());
    oActionsController->remove(rows);
}

void WBActionsPreferencesController::showCustomActionsHelp()
{
    if (mServices.showHelpForAnchor)
        mServices.showHelpForAnchor(QStringLiteral("custom_actions"));
}

void WBActionsPreferencesController::p_beginSheet(WBAction* action)
{
    // One sheet at a time: while mPanel is set, further requests do nothing.
    if (mPanel)
        return;
    mPanel = new WBActionPanel(mServices.chooser, window());
    mPanel->setAttribute(Qt::WA_DeleteOnClose);
    if (action) {
        mPanel->setActionName(action->name());
        mPanel->setActionPath(action->path());
        mPanel->setActionIcon(action->icon());
    }
    // The edited action may go while the sheet is open (a change elsewhere).
    const QString actionID = action ? action->stringFromObjectID() : QString();
    connect(mPanel, &QDialog::finished, this, [this, actionID](int result) {
        WBAction* edited = nullptr;
        for (WBAction* candidate : oActionsController->arrangedObjects())
            if (!actionID.isEmpty() && candidate->stringFromObjectID() == actionID)
                edited = candidate;
        // When the edited action has gone, the changes made to it are dropped. Without this test
        // its null pointer would be taken for a new action and inserted.
        if (actionID.isEmpty() || edited)
            p_actionPanelDidEnd(result == QDialog::Accepted ? 1 : 0, edited);
    });
    // This returns at once; the result arrives through finished, connected beforehand. Deletion on
    // close is deferred to the event loop, so the panel's fields can still be read in that
    // handler.
    mPanel->open();
}

void WBActionsPreferencesController::p_actionPanelDidEnd(int returnCode, WBAction* action)
{
    if (returnCode == 0 || !mPanel)
        return;
    if (action)
        oActionsController->updateAction(action, mPanel->actionName(), mPanel->actionPath(),
                                         mPanel->actionIcon());
    else
        action = oActionsController->insertAction(mPanel->actionName(), mPanel->actionPath(),
                                                  mPanel->actionIcon());
    // The new or edited row is selected and in view, also below the rows shown.
    const int row = oActionsController->rowOf(action);
    // A negative row means there is nothing to select.
    if (row >= 0) {
        oActionsTable->selectRow(row);
        oActionsTable->scrollTo(oActionsController->index(row, WBAllActionsController::NameColumn));
    }
}

void WBActionsPreferencesController::p_updateButtons()
{
    const WBAction* action = oActionsController->actionAt(selectedRow());
    // Removal is judged on the whole selection, editing on the first selected row alone.
    mRemoveButton->setEnabled(canRemove());
    mEditButton->setEnabled(action && !action->isSystemAction());
}
