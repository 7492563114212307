/*
 * Shows the actions whose script is missing and lets the user repair or delete them. A row of the
 * list has the same index as its action in mMissingActions, so the rows are rebuilt after each
 * repair. find() takes a repaired action out of mMissingActions, and removeAll() deletes only what
 * is still in there, which is what keeps the repaired ones in the store.
 */
#include "WBMissingActionsWindowController.h"

#include "WBAction.h"
#include "WBLocalizedString.h"
#include "WBManagedObjectContext.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

WBMissingActionsWindowController::WBMissingActionsWindowController(
    WBManagedObjectContext* context, const QList<WBAction*>& missingActions,
    WBScriptChooser::Chooser chooser, QWidget* parent)
    : QDialog(parent), mContext(context), mMissingActions(missingActions),
      mChooser(std::move(chooser)), oList(new QListWidget(this)),
      mFindButton(new QPushButton(WBLocalizedString("Find..."), this))
{
    setObjectName(QStringLiteral("MissingActions"));
    setWindowTitle(WBLocalizedString("Missing Scripts"));
    auto* text = new QLabel(WBLocalizedString("The scripts of these actions cannot be found. Find "
                                              "each script again, or remove the actions."),
                            this);
    text->setWordWrap(true);
    oList->setIconSize(QSize(32, 32));
    oList->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* removeAllButton = new QPushButton(WBLocalizedString("Remove All"), this);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(removeAllButton, QDialogButtonBox::DestructiveRole);
    buttons->addButton(mFindButton, QDialogButtonBox::ActionRole);
    mFindButton->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(oList, 1);
    layout->addWidget(buttons);
    resize(420, 300);

    connect(mFindButton, &QPushButton::clicked, this, &WBMissingActionsWindowController::find);
    connect(removeAllButton, &QPushButton::clicked, this,
            &WBMissingActionsWindowController::removeAll);
    connect(oList, &QListWidget::itemSelectionChanged, this,
            [this] { mFindButton->setEnabled(!oList->selectedItems().isEmpty()); });
    connect(oList, &QListWidget::itemDoubleClicked, this, &WBMissingActionsWindowController::find);
    p_reloadList();
}

WBMissingActionsWindowController::~WBMissingActionsWindowController() = default;

void WBMissingActionsWindowController::p_reloadList()
{
    oList->clear();
    for (const WBAction* action : std::as_const(mMissingActions)) {
        const QImage image = action->imageFromIconPath();
        auto* item = new QListWidgetItem(action->displayName(), oList);
        if (!image.isNull())
            item->setIcon(QIcon(QPixmap::fromImage(image)));
    }
    // Selects the first row, so Find... has an action to work on at once, also after a repair has
    // shifted the rows.
    if (oList->count() > 0)
        oList->setCurrentRow(0);
    // currentRow() is -1 for an empty list, which leaves the button disabled.
    mFindButton->setEnabled(oList->currentRow() >= 0);
}

void WBMissingActionsWindowController::find()
{
    // The row is read before the chooser opens. It is -1 when no row is current, and the range
    // check below then leaves the actions alone, as does an empty path from the chooser.
    const int row = oList->currentRow();
    const QString path = mChooser ? mChooser(this, QString()) : QString();
    if (!path.isEmpty() && WBScriptChooser::acceptScript(path, this) && row >= 0 &&
        row < mMissingActions.size()) {
        // The repaired path is written by the next save of the store.
        mMissingActions.takeAt(row)->setPath(QFileInfo(path).absoluteFilePath());
        p_reloadList();
    }
    // Nothing is left to delete here, so removeAll() only closes the window.
    if (mMissingActions.isEmpty())
        removeAll();
}

void WBMissingActionsWindowController::removeAll()
{
    // The deletion comes before accept(), so code waiting for the dialog to finish finds it
    // already done.
    p_deleteMissingActions();
    accept();
}

void WBMissingActionsWindowController::p_deleteMissingActions()
{
    for (WBAction* action : std::as_const(mMissingActions))
        mContext->deleteObject(action);
    // Emptied along with the deletion, so missingActions() no longer hands out deleted actions.
    mMissingActions.clear();
    oList->clear();
}
