/*
 * Runs the preferences window through a cycle of select, resize and show. Selecting a pane makes
 * it if needed, measures it, puts a blank view in its place and starts the resize; the window's
 * finished signal then leads to p_didResize(), which puts the pane in. That signal can arrive
 * inside setSizeAnimated(), so the selection must be recorded before the call. While a pane is
 * shown, an event filter keeps the window at the pane's size, and closing drops all state tied to
 * the window.
 */
#include "WBPreferencesController.h"

#include "WBImageCache.h"
#include "WBLocalizedString.h"
#include "WBPreferencesWindow.h"
#include "WBUserDefaults.h"
#include "WBWindowAdditions.h"

#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QIcon>
#include <QPixmap>
#include <QToolBar>

const QString WBPreferencesController::kPreferenceIdentifierKey =
    QStringLiteral("PreferenceIdentifier");

namespace {
// These strings are also the values stored for the pane shown last. After a renaming, an old
// stored value would no longer match and General would open.
const QString kGeneral = QStringLiteral("General");
const QString kRecording = QStringLiteral("Recording");
const QString kActions = QStringLiteral("Actions");
} // namespace

QStringList WBPreferencesController::toolbarDefaultItemIdentifiers()
{
    return {kGeneral, kRecording, kActions};
}

WBPreferencesController::WBPreferencesController(WBUserDefaults& defaults, const Panes& panes,
                                                 QObject* parent)
    : QObject(parent), mDefaults(defaults)
{
    mConf.insert(kGeneral, {WBLocalizedString("General"), QStringLiteral("Prefs_General"),
                            QStringLiteral("Prefs_General"), panes.general});
    mConf.insert(kRecording, {WBLocalizedString("Recording"), QStringLiteral("Prefs_Recording"),
                              QStringLiteral("Prefs_Recording"), panes.recording});
    mConf.insert(kActions, {WBLocalizedString("Actions"), QStringLiteral("Prefs_Actions"),
                            QStringLiteral("script"), panes.actions});
}

WBPreferencesController::~WBPreferencesController()
{
    // The window has no parent, so it is deleted here. The pointer is null after a close, and
    // deleting null does nothing.
    delete mWindow.data();
}

QAction* WBPreferencesController::toolbarItem(const QString& identifier) const
{
    // The map holds plain pointers to actions owned by the window, so it is read just while the
    // window exists.
    return mWindow ? mToolbarItems.value(identifier) : nullptr;
}

void WBPreferencesController::openPreferencesWindow()
{
    if (!mWindow) {
        // A window destroyed without a close event never reached p_windowWillClose(), and its old
        // actions would remain in the map as dangling pointers.
        mControllers.clear();
        mToolbarItems.clear();
        mWindow = new WBPreferencesWindow();
        // Stands in for the pane while the window changes size.
        mBlankView = new QWidget(mWindow);
        mBlankView->hide();
        auto* group = new QActionGroup(mWindow);
        group->setExclusive(true);
        for (const QString& identifier : toolbarDefaultItemIdentifiers()) {
            const PaneDescription& description = mConf[identifier];
            const QImage image = WBImageCache::image(description.image);
            QAction* item = mWindow->toolbar()->addAction(
                image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image)), description.name);
            item->setObjectName(identifier);
            item->setCheckable(true);
            group->addAction(item);
            // Uses triggered, which setChecked() does not emit, so checking the item in code does
            // not select the pane a second time.
            connect(item, &QAction::triggered, this,
                    [this, identifier] { p_toolbarAction(identifier); });
            mToolbarItems.insert(identifier, item);
        }
        QString identifier = mDefaults.stringForKey(kPreferenceIdentifierKey);
        if (!mConf.contains(identifier))
            identifier = kGeneral;
        // Must be connected before the first selection: the window is not visible yet, so finished
        // is emitted during that call and puts the first pane in place.
        connect(mWindow, &WBPreferencesWindow::finished, this,
                &WBPreferencesController::p_didResize);
        connect(mWindow, &WBPreferencesWindow::windowWillClose, this,
                &WBPreferencesController::p_windowWillClose);
        p_selectToolbarItemWithIdentifier(identifier);
        // The window has the first pane's size already.
        mWindow->centre();
    }
    WBWindowAdditions::bringForward(mWindow);
}

void WBPreferencesController::p_toolbarAction(const QString& identifier)
{
    p_selectToolbarItemWithIdentifier(identifier);
}

void WBPreferencesController::p_selectToolbarItemWithIdentifier(const QString& identifier)
{
    if (!mWindow || !mConf.contains(identifier))
        return;
    // An edit in progress in the old pane ends before the pane goes.
    if (QWidget* focus = mWindow->focusWidget())
        focus->clearFocus();
    // A reference into the table, so the assignment below also keeps the pane for later selections
    // in this opening.
    QPointer<QWidget>& pane = mControllers[identifier];
    if (!pane) {
        const PaneDescription& description = mConf[identifier];
        pane =
            description.windowControllerClass ? description.windowControllerClass() : new QWidget();
        pane->setObjectName(description.nib);
        // The window now owns the pane. The explicit hide keeps the pane from appearing with its
        // parent before p_didResize() shows it.
        pane->setParent(mWindow);
        pane->hide();
        pane->installEventFilter(this);
    }
    const QSize size = p_windowSizeForPane(pane);
    // Set before the resize starts, because p_didResize() reads it and may run before
    // setSizeAnimated() returns.
    mSelected = identifier;
    if (QAction* item = mToolbarItems.value(identifier))
        item->setChecked(true);
    // The former pane is hidden but stays a child of the window, so it keeps its contents until
    // the window closes.
    mWindow->setContentView(mBlankView);
    mWindow->setFocus(Qt::OtherFocusReason);
    mDefaults.setObject(kPreferenceIdentifierKey, identifier);
    mWindow->setSizeAnimated(size);
}

void WBPreferencesController::p_didResize()
{
    QWidget* pane = mControllers.value(mSelected);
    // Nothing is selected once the window has closed, so the lookup gives null.
    if (!mWindow || !pane)
        return;
    mWindow->setWindowTitle(mConf[mSelected].name);
    mWindow->setContentView(pane);
    // The first control that takes the keyboard focus gets it; else the window keeps it.
    for (QWidget* child : pane->findChildren<QWidget*>()) {
        // Visibility is asked relative to the pane, since at the first opening the window itself
        // is not shown yet. A widget with a focus proxy is passed over because it hands its focus
        // to another.
        if ((child->focusPolicy() & Qt::TabFocus) && child->isEnabled() &&
            child->isVisibleTo(pane) && !child->focusProxy()) {
            child->setFocus(Qt::OtherFocusReason);
            break;
        }
    }
    // The pane may have changed while the window took its size.
    p_fitPane();
    emit paneShown(mSelected);
}

QSize WBPreferencesController::p_windowSizeForPane(QWidget* pane) const
{
    // The pane's size: what its layout asks for, within the limits it sets itself; wrapped
    // text has the height of all its lines at the width the pane gets.
    QSize paneSize = pane->sizeHint()
                         .expandedTo(pane->minimumSizeHint())
                         .expandedTo(pane->minimumSize())
                         .boundedTo(pane->maximumSize());
    // The toolbar must fit, even when that exceeds the pane's own maximum width.
    const int width = qMax(paneSize.width(), mWindow->toolbar()->sizeHint().width());
    if (pane->hasHeightForWidth())
        paneSize.setHeight(qBound(pane->minimumSize().height(), pane->heightForWidth(width),
                                  pane->maximumSize().height()));
    // With a pane hint of 380 by 200, a toolbar 420 wide and 60 high, and wrapped text needing 180
    // at width 420, the window becomes 420 by 240.
    return QSize(width, paneSize.height() + mWindow->toolbarHeight());
}

void WBPreferencesController::p_fitPane()
{
    // Does nothing while the blank view is in place or the animation sets the size; p_didResize()
    // calls this again at the end.
    QWidget* pane = mControllers.value(mSelected);
    if (!mWindow || !pane || mWindow->contentView() != pane || mWindow->isAnimating())
        return;
    // A message that comes or goes in the pane shown: the window follows at once, and the
    // pane keeps its focus.
    const QSize size = p_windowSizeForPane(pane);
    if (size != mWindow->size())
        mWindow->setFixedSize(size);
}

bool WBPreferencesController::eventFilter(QObject* watched, QEvent* event)
{
    // Layout requests from panes not selected are ignored. The event is then passed on, so the
    // pane still lays itself out.
    if (event->type() == QEvent::LayoutRequest && watched == mControllers.value(mSelected))
        p_fitPane();
    return QObject::eventFilter(watched, event);
}

void WBPreferencesController::p_windowWillClose()
{
    // The window takes its panes with it; the next opening makes new ones.
    mControllers.clear();
    // These actions are deleted with the window. Resetting mWindow at once makes the next opening
    // build a new one, even if the closing window is not yet destroyed.
    mToolbarItems.clear();
    mSelected.clear();
    mWindow = nullptr;
}
