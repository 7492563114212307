/*
 * Shows the controller's rows and turns clicks, keys and menu items into actions on the selected
 * notes. The view works on the controller's own selection model, so both see the same selection.
 * Menu items carry a selector, which performMenuItem checks and then carries out. Renaming by
 * mouse is spread over several events: the press notes what was selected before, the release
 * starts a timer if the row was already selected alone, and the timeout opens the editor. A double
 * click, a drag, a right click or a change of the list cancels the timer.
 */
#include "WBNotesTableView.h"

#include "WBAction.h"
#include "WBActiveActionsController.h"
#include "WBFileManager.h"
#include "WBFoldersArrayController.h"
#include "WBLocalizedString.h"
#include "WBNote.h"
#include "WBNotesArrayController.h"
#include "WBNotesPlayback.h"
#include "WBReadableColors.h"
#include "WBResponderChain.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyleHints>
#include <QTimer>

namespace {
const QString kSaveAsNoteHandler = QStringLiteral("WBSaveAsNoteActionHandler");
} // namespace

WBNotesTableView::WBNotesTableView(WBNotesArrayController* controller, WBNotesPlayback* playback,
                                   WBActiveActionsController* actions, WBFileManager* fileManager,
                                   QWidget* parent)
    : QTableView(parent), mController(controller), mPlayback(playback), mActions(actions),
      mFileManager(fileManager)
{
    setModel(controller);
    // Must follow setModel, which installs a selection model of its own.
    setSelectionModel(controller->selectionModel());
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The view never starts an edit by itself; the editor opens through the explicit calls to edit
    // in this class.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setAlternatingRowColors(true);
    WBReadableColors::makeSelectionReadable(this);
    setWordWrap(false);
    setIconSize(QSize(16, 16));
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(18);
    QHeaderView* header = horizontalHeader();
    header->setHighlightSections(false);
    header->setSectionsClickable(false);
    header->setMinimumSectionSize(20);
    header->setSectionResizeMode(WBNotesArrayController::StateColumn, QHeaderView::Fixed);
    header->resizeSection(WBNotesArrayController::StateColumn, 22);
    // The name takes whatever width the other columns leave.
    header->setSectionResizeMode(WBNotesArrayController::NameColumn, QHeaderView::Stretch);
    header->resizeSection(WBNotesArrayController::DurationColumn, 64);
    header->resizeSection(WBNotesArrayController::SizeColumn, 72);
    header->resizeSection(WBNotesArrayController::DateColumn, 140);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setContextMenuPolicy(Qt::PreventContextMenu);
    p_makeNoteActionsMenu();
    // A change of the list (a search, the store) drops a pending rename.
    connect(controller, &WBNotesArrayController::arrangedObjectsChanged, this,
            &WBNotesTableView::p_cancelRename);
}

// The unique_ptr that holds the menu needs the complete QMenu type to delete it, which this file
// includes.
WBNotesTableView::~WBNotesTableView() = default;

double WBNotesTableView::doubleClickInterval()
{
    // Qt gives milliseconds and this returns seconds: 400 becomes 0.4. A setting of zero or less
    // falls back to half a second.
    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    return interval > 0 ? interval / 1000.0 : 0.5;
}

// Menus

void WBNotesTableView::p_makeNoteActionsMenu()
{
    mNoteActionsMenu = std::make_unique<QMenu>(WBLocalizedString("Folder Actions"));
    QMenu* menu = mNoteActionsMenu.get();
    WBResponderChain::addItem(menu, WBLocalizedString("Play"), "playSelectedNote");
    WBResponderChain::addItem(menu, WBLocalizedString("Rename"), "editSelectedItem");
    WBResponderChain::addItem(menu, WBLocalizedString("Delete"), "delete");
    WBResponderChain::addItem(menu, WBLocalizedString("Reveal in File Manager"), "revealInFinder");
    menu->addSeparator();
    // Connected to the menu and not to its items, so the action items added below are served too.
    connect(menu, &QMenu::triggered, this,
            [this](QAction* item) { performMenuItem(WBResponderChain::selector(item), item); });
    if (!mActions)
        return;
    for (WBAction* action : mActions->arrangedObjects()) {
        if (!action->active() || action->handler() == kSaveAsNoteHandler)
            continue;
        QAction* item = WBResponderChain::addItem(menu, action->displayName(),
                                                  WBActiveActionsController::kPerformSelector);
        // All action items share one selector, so each has to carry the action it stands for.
        item->setProperty("representedObject", QVariant::fromValue<WBStoreObject*>(action));
        const QImage icon = action->imageFromIconPath();
        if (!icon.isNull())
            item->setIcon(QPixmap::fromImage(
                icon.scaled(icon.size() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    }
}

QMenu* WBNotesTableView::menuForEvent(QMouseEvent* event)
{
    if (event->button() != Qt::RightButton || event->type() != QEvent::MouseButtonPress)
        return nullptr;
    // With at most one note selected, the note under the pointer is selected first, so the menu
    // acts on what was clicked; a click below the last row gives no menu. A selection of several
    // notes is kept as it is.
    if (mController->selectedObjects().size() < 2) {
        const int row = rowAt(event->position().toPoint().y());
        if (row < 0)
            return nullptr;
        mController->setSelectedObjects({mController->noteAtRow(row)});
    }
    return noteActionsMenu();
}

bool WBNotesTableView::validateMenuItem(const QString& selector, const QAction* item) const
{
    const QList<WBNote*> selected = mController->selectedObjects();
    const bool isDelete = selector == QLatin1String("delete");
    // Several notes can only be deleted together; every other item, selectAll included, is off.
    if (selected.size() >= 2)
        return isDelete;
    // A note whose file is missing cannot be played, renamed or revealed, but it can still be
    // removed from the list.
    if (!selected.isEmpty() && selected.first()->isMissing())
        return isDelete;
    if (selector == QLatin1String(WBActiveActionsController::kPerformSelector)) {
        const WBAction* action = WBActiveActionsController::representedAction(item);
        return !selected.isEmpty() && action && action->handler() != kSaveAsNoteHandler;
    }
    // The one item here that needs rows but no selection.
    if (selector == QLatin1String("selectAll"))
        return mController->rowCount() > 0;
    // What the window would allow: the items that act on a note want one.
    return !selected.isEmpty();
}

bool WBNotesTableView::performMenuItem(const QString& selector, QAction* item)
{
    const bool handles =
        selector == QLatin1String("playSelectedNote") ||
        selector == QLatin1String("editSelectedItem") || selector == QLatin1String("delete") ||
        selector == QLatin1String("revealInFinder") || selector == QLatin1String("selectAll") ||
        selector == QLatin1String(WBActiveActionsController::kPerformSelector);
    // False means the selector is not this view's, so the caller may offer it elsewhere.
    if (!handles)
        return false;
    // Known but not allowed at the moment: nothing happens, yet the selector counts as handled.
    if (!validateMenuItem(selector, item))
        return true;
    if (selector == QLatin1String("playSelectedNote"))
        playSelectedNote();
    else if (selector == QLatin1String("editSelectedItem"))
        editSelectedItem();
    else if (selector == QLatin1String("delete"))
        deleteSelection();
    else if (selector == QLatin1String("revealInFinder"))
        revealInFinder();
    else if (selector == QLatin1String("selectAll"))
        selectAll();
    else
        performActionWithMenuItem(item);
    return true;
}

void WBNotesTableView::playSelectedNote()
{
    mPlayback->playSelectedNote();
}

void WBNotesTableView::editSelectedItem()
{
    // Without a selection the note is null and its row -1, so this ends here.
    const int row = mController->rowOfNote(mController->selectedObject());
    if (row < 0)
        return;
    const QModelIndex index = model()->index(row, WBNotesArrayController::NameColumn);
    setCurrentIndex(index);
    // AllEditTriggers forces the editor open although the view's own triggers are switched off.
    edit(index, QAbstractItemView::AllEditTriggers, nullptr);
}

void WBNotesTableView::deleteSelection()
{
    mController->remove();
}

void WBNotesTableView::revealInFinder()
{
    const WBNote* note = mController->selectedObject();
    if (note && mFileManager)
        mFileManager->revealPath(note->path());
}

void WBNotesTableView::performActionWithMenuItem(QAction* item)
{
    WBNote* note = mController->selectedObject();
    if (!note || !mActions)
        return;
    mActions->performActionWithNote(WBActiveActionsController::representedAction(item), note);
}

// Editing

bool WBNotesTableView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    const WBNote* note = mController->selectedObject();
    // Refuses to open an editor when no note is selected or its file is missing. Calls with
    // NoEditTriggers pass, since Qt uses them to hand events to the delegate without asking for an
    // editor.
    if (trigger != QAbstractItemView::NoEditTriggers && (!note || note->isMissing()))
        return false;
    return QTableView::edit(index, trigger, event);
}

void WBNotesTableView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint)
{
    // Ending an edit never moves editing to another row; the list keeps the focus.
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    setFocus(Qt::OtherFocusReason);
}

// Clicks

void WBNotesTableView::p_cancelRename()
{
    // Deleted at once, so no timeout can still arrive. Deleting null does nothing, so this may be
    // called with no rename pending.
    delete mTimer;
    mTimer = nullptr;
}

void WBNotesTableView::keyPressEvent(QKeyEvent* event)
{
    // The space bar belongs to the window: it plays or pauses.
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        // An ignored key event travels on to the parent widget.
        event->ignore();
        return;
    }
    QTableView::keyPressEvent(event);
}

void WBNotesTableView::mousePressEvent(QMouseEvent* event)
{
    // A right press is not passed to the base class, so only menuForEvent decides what it selects.
    // Items are enabled anew at each opening, after that selection has been made.
    if (event->button() == Qt::RightButton) {
        p_cancelRename();
        if (QMenu* menu = menuForEvent(event)) {
            for (QAction* item : menu->actions())
                if (!item->isSeparator())
                    item->setEnabled(validateMenuItem(WBResponderChain::selector(item), item));
            menu->popup(event->globalPosition().toPoint());
        }
        return;
    }
    mClickedRow = rowAt(event->position().toPoint().y());
    // Has to be read before the base class handles the press, which changes the selection.
    const QModelIndexList selected = selectionModel()->selectedRows();
    // Only a row selected alone counts. If row 3 was selected alone, a press on row 3 may lead to
    // a rename and one on row 5 only selects it.
    mRowSelectedBefore = selected.size() == 1 ? selected.first().row() : -1;
    mDragged = false;
    mDoubleClicked = false;
    QTableView::mousePressEvent(event);
}

void WBNotesTableView::mouseReleaseEvent(QMouseEvent* event)
{
    QTableView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    // This is the release that ends a double click. The order is press, release, double click,
    // release, and without the flag the last one would start a rename of the note just played.
    if (mDoubleClicked) {
        mDoubleClicked = false;
        return;
    }
    // The check for a clicked row is needed because a press below the last row, with nothing
    // selected before, gives -1 on both sides of the comparison.
    const bool renames = !mDragged && mClickedRow >= 0 && mClickedRow == mRowSelectedBefore &&
                         selectionModel()->hasSelection() && state() != EditingState;
    p_cancelRename();
    if (!renames)
        return;
    const QPoint position = event->position().toPoint();
    mTimer = new QTimer(this);
    mTimer->setSingleShot(true);
    // Waits out the full double-click time, so that a second click can still cancel the rename and
    // play instead.
    mTimer->setInterval(int(doubleClickInterval() * 1000));
    connect(mTimer, &QTimer::timeout, this, [this, position] { p_delayedAction(position); });
    mTimer->start();
}

void WBNotesTableView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Only the left button plays; others keep the base class's behaviour.
    if (event->button() != Qt::LeftButton) {
        QTableView::mouseDoubleClickEvent(event);
        return;
    }
    p_cancelRename();
    mDoubleClicked = true;
    const int row = rowAt(event->position().toPoint().y());
    const QModelIndexList selected = selectionModel()->selectedRows();
    // Playing takes the first selected note, so the double click counts only when it hits that
    // very row.
    if (row >= 0 && !selected.isEmpty() && selected.first().row() == row)
        mPlayback->playSelectedNote();
}

void WBNotesTableView::p_delayedAction(const QPoint& position)
{
    // This runs inside the timer's own timeout signal, where deleting it directly would destroy
    // the sender and the captured position still in use. Clearing the pointer keeps p_cancelRename
    // from deleting it a second time.
    mTimer->deleteLater();
    mTimer = nullptr;
    if (!selectionModel()->hasSelection())
        return;
    // Looked up now and not at the click, as the view may have scrolled since.
    const QModelIndex index = indexAt(position);
    if (!index.isValid())
        return;
    // A slow second click on any column but the name does nothing.
    if (model()->flags(index) & Qt::ItemIsEditable)
        edit(index, QAbstractItemView::AllEditTriggers, nullptr);
}

// Dragging and drawing

void WBNotesTableView::startDrag(Qt::DropActions supportedActions)
{
    // Set before the base class runs the drag, which returns only when the drag is over, so a
    // release after it does not count as a click.
    mDragged = true;
    p_cancelRename();
    QTableView::startDrag(supportedActions);
}

void WBNotesTableView::paintEvent(QPaintEvent* event)
{
    // The rows and background are painted first, so that the text lies on top.
    QTableView::paintEvent(event);
    // An empty folder that is selected shows no text; it appears only when no folder is selected
    // and there are no rows.
    if (!oFoldersController || oFoldersController->selectedObject() || model()->rowCount() > 0)
        return;
    // A scrolling view draws its content on the viewport, so the painter must be opened there and
    // not on the view itself.
    QPainter painter(viewport());
    QFont font(QStringLiteral("Lucida Grande"));
    font.setPixelSize(32);
    painter.setFont(font);
    // A faint grey, as dark as it must be to read on the list.
    painter.setPen(WBReadableColors::textOn(QColor(204, 204, 204),
                                            viewport()->palette().color(QPalette::Base)));
    painter.drawText(viewport()->rect(), Qt::AlignCenter, WBLocalizedString("No Folder Selected"));
}
