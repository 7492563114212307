/*
 * Builds the notes window on first request and joins the library's notes to its lists, player and
 * toolbar. p_loadWindow works in a fixed order: player and controllers, then the panes that take
 * them, then the toolbar, whose widgets are handed to the player. Typing in the search field
 * becomes a filter on the notes controller. Main menu items arrive through a responder, which
 * validates a selector and performs it on the undo stack, the window or the focused list. Closing
 * passes the library's context to WBSaveMOC and stops the player before windowDidClose is emitted.
 */
#include "WBNotesWindowController.h"

#include "WBActiveActionsController.h"
#include "WBCustomizableToolbar.h"
#include "WBDividerDragView.h"
#include "WBFileManager.h"
#include "WBFolder.h"
#include "WBFoldersArrayController.h"
#include "WBFoldersTableView.h"
#include "WBHoldDownButton.h"
#include "WBLCDView.h"
#include "WBLibrary.h"
#include "WBLocalizedString.h"
#include "WBManagedObjectContext.h"
#include "WBMoviePlayer.h"
#include "WBMovieSliderCell.h"
#include "WBNote.h"
#include "WBNotesArrayController.h"
#include "WBNotesPlayback.h"
#include "WBNotesTableView.h"
#include "WBNotesWindow.h"
#include "WBPlayerButton.h"
#include "WBResponderChain.h"
#include "WBSpectrumAnalyzerView.h"
#include "WBSpeedSliderCell.h"
#include "WBToolbarConfiguration.h"
#include "WBUndoStack.h"
#include "WBVolumeSliderCell.h"
#include "WBWindowAdditions.h"

#include <QAction>
#include <QApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The folder pane's starting width only: the splitter can change it, down to the minimum of 120
// set in p_makeFolderPane. kSearchWidth is fixed.
constexpr int kFolderPaneWidth = 180;
constexpr int kSearchWidth = 200;
// These identifiers name the items in the toolbar's configuration and attach their widgets through
// setItemView, so both uses must agree.
const QString kPlayControlsItem = QStringLiteral("PlayControls");
const QString kTimeDisplayItem = QStringLiteral("TimeDisplay");
const QString kSearchItem = QStringLiteral("Search");

// Makes one piece of the time readout. In a fixed-pitch font a changing digit does not push the
// labels after it.
QLabel* lcdField(const QString& text, const QString& name, QWidget* parent)
{
    auto* field = new QLabel(text, parent);
    field->setObjectName(name);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(15);
    font.setBold(true);
    field->setFont(font);
    field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return field;
}

// Takes no focus on a click, so the list that had it keeps it and p_focusedList still finds that
// list for the main menu.
QToolButton* paneButton(const QString& text, const QString& toolTip, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setToolTip(toolTip);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(24, 20);
    return button;
}

} // namespace

// Only stores what it is given; nothing is built until window() is called. A null fileManager is
// replaced in p_loadWindow, and a null mainMenu means that no responder is registered.
WBNotesWindowController::WBNotesWindowController(const Collaborators& collaborators,
                                                 QObject* parent)
    : QObject(parent), mLibrary(collaborators.library), mDefaults(collaborators.defaults),
      mMovieBackend(collaborators.movieBackend), mActions(collaborators.actions),
      mMainMenu(collaborators.mainMenu),
      mDeleteFolderCandidate(collaborators.deleteFolderCandidate),
      mFileManager(collaborators.fileManager)
{
}

WBNotesWindowController::~WBNotesWindowController()
{
    // The responder's functions capture this, so they leave the chain before anything they use is
    // destroyed.
    if (mMainMenu)
        mMainMenu->removeResponders(this);
    // The delegate is taken away first, so that stopping cannot call into mPlayback, which is
    // about to go. Deleting a window sends no close event, so p_windowWillClose does not do the
    // stopping here.
    if (mPlayer) {
        mPlayer->setDelegate(nullptr);
        mPlayer->stopImmediately();
    }
    // The lists go before their controllers, the controllers before the player.
    mWindow.reset();
    // Built on both the notes controller and the player, so it is deleted before either.
    delete mPlayback;
    delete oNotesController;
    delete mFoldersController;
    delete mPlayer;
}

// Builds the window on the first call and returns the same one afterwards; the controller keeps
// ownership. p_loadWindow assigns mWindow before it makes the panes, so a call during that stage
// gets the unfinished window instead of loading twice.
WBNotesWindow* WBNotesWindowController::window()
{
    if (!mWindow)
        p_loadWindow();
    return mWindow.get();
}

// The saved frame is applied once per controller; later calls bring the window forward where it
// stands.
void WBNotesWindowController::showWindow()
{
    WBNotesWindow* w = window();
    // Placed before it is first shown, so that the window manager maps it there.
    if (!mFrameRestored) {
        w->restoreFrame();
        mFrameRestored = true;
    }
    WBWindowAdditions::bringForward(w);
}

// Loading

void WBNotesWindowController::p_loadWindow()
{
    WBManagedObjectContext* context = mLibrary.managedObjectContext();
    // Both tables receive this pointer, so it has to exist before they are made. The one created
    // here is a child of the controller and goes with it.
    if (!mFileManager)
        mFileManager = new WBFileManager(QDBusConnection::sessionBus(), this);
    // From here each object is made before the one whose constructor takes it. The player and the
    // three controllers get no parent, hence the explicit deletes in the destructor.
    mPlayer = new WBMoviePlayer(mDefaults);
    WBLibrary* library = &mLibrary;
    WBNotesArrayController::Collaborators notes;
    notes.context = context;
    // The folder is looked up at each call rather than now, so the library must outlive the notes
    // controller.
    notes.newRecordingsFolder = [library] { return WBFolder::newRecordingsFolder(*library); };
    oNotesController = new WBNotesArrayController(notes);
    mPlayback = new WBNotesPlayback(oNotesController, mPlayer, mMovieBackend);
    mPlayer->setDelegate(mPlayback);
    mFoldersController =
        new WBFoldersArrayController({context, oNotesController, mDeleteFolderCandidate});

    mWindow = std::make_unique<WBNotesWindow>(mDefaults);
    WBNotesWindow* window = mWindow.get();
    window->setObjectName(QStringLiteral("notesWindow"));
    window->setWindowTitle(WBLocalizedString("Notes"));
    window->resize(760, 460);

    oSplitView = new QSplitter(Qt::Horizontal, window);
    oSplitView->setObjectName(QStringLiteral("splitView"));
    oSplitView->setChildrenCollapsible(false);
    oSplitView->setHandleWidth(1);
    // p_makeFolderPane reads oSplitView and mFoldersController as members, so both must be set by
    // now.
    oFolderView = p_makeFolderPane(oSplitView);
    oFolderView->setObjectName(QStringLiteral("WLFoldersSplitViewLeftIdentifier"));
    oNotesTableView =
        new WBNotesTableView(oNotesController, mPlayback, mActions, mFileManager, oSplitView);
    oNotesTableView->setObjectName(QStringLiteral("notesTableView"));
    oNotesTableView->setFoldersController(mFoldersController);
    // The order of adding gives the panes indices 0 and 1, on which the stretch factors and sizes
    // below rely.
    oSplitView->addWidget(oFolderView);
    oSplitView->addWidget(oNotesTableView);
    // The folder pane keeps its width when the window is resized.
    oSplitView->setStretchFactor(0, 0);
    oSplitView->setStretchFactor(1, 1);
    // With the window width of 760 set above, this asks for 180 and 580.
    oSplitView->setSizes({kFolderPaneWidth, window->width() - kFolderPaneWidth});
    window->setCentralWidget(oSplitView);

    // Creates the buttons, sliders, labels and spectrum view that the lines below hand over and
    // connect, so it has to come before them.
    p_makeToolbar();

    WBMoviePlayer::Controls controls;
    controls.playPauseButton = mPlayPauseButton;
    controls.prevButton = mPrevButton;
    controls.nextButton = mNextButton;
    controls.progressSlider = mProgressSlider;
    controls.minutesTextField = mMinutesField;
    controls.secondsTextField = mSecondsField;
    controls.deciSecondsTextField = mDeciSecondsField;
    controls.colonTextField = mColonField;
    controls.pointTextField = mPointField;
    // Player and slider update each other through separate signals: volumeChanged sets the slider,
    // triggered sets the player. The receiver is also the connection's context, so Qt drops the
    // connection when it is destroyed. All four are made before awakeFromNib, so a volume or rate
    // emitted there already reaches its slider.
    connect(mPlayer, &WBMoviePlayer::volumeChanged, mVolumeSlider,
            [this](float volume) { mVolumeSlider->setDoubleValue(volume); });
    connect(mPlayer, &WBMoviePlayer::playbackRateChanged, mSpeedSlider,
            [this](float rate) { mSpeedSlider->setDoubleValue(rate); });
    connect(mVolumeSlider, &WBCustomSliderCell::triggered, mPlayer,
            [this] { mPlayer->setVolume(float(mVolumeSlider->doubleValue())); });
    connect(mSpeedSlider, &WBCustomSliderCell::triggered, mPlayer,
            [this] { mPlayer->setPlaybackRate(float(mSpeedSlider->doubleValue())); });
    mPlayer->awakeFromNib(controls);
    mSpectrumAnalyzerView->awakeFromNib(mPlayer);
    mPlayback->setSpectrumAnalyzerView(mSpectrumAnalyzerView);

    connect(window, &WBNotesWindow::playOrPauseRequested, mPlayer, &WBMoviePlayer::playOrPause);
    connect(window, &WBNotesWindow::windowWillClose, this,
            &WBNotesWindowController::p_windowWillClose);
    connect(mAddFolderButton, &QAbstractButton::clicked, mFoldersTableView,
            &WBFoldersTableView::addFolder);
    connect(mFolderActionsButton, &QAbstractButton::clicked, mFoldersTableView,
            [this] { mFoldersTableView->showFolderActionsMenu(mFolderActionsButton); });

    // Left until the tables, the toolbar and the player's controls are in place, so that whatever
    // it changes finds them connected.
    mFoldersController->awakeFromNib();
    p_joinMainMenu();
    // The window need not be visible yet: Qt remembers the request and gives the list the focus
    // when the window is activated.
    mFoldersTableView->setFocus(Qt::OtherFocusReason);
}

QWidget* WBNotesWindowController::p_makeFolderPane(QWidget* parent)
{
    auto* pane = new QWidget(parent);
    pane->setMinimumWidth(120);
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    mFoldersTableView = new WBFoldersTableView(mFoldersController, mFileManager, pane);
    mFoldersTableView->setObjectName(QStringLiteral("foldersTableView"));
    // Stretch 1 gives the list all the height that the 24 pixel bar leaves.
    layout->addWidget(mFoldersTableView, 1);

    auto* bar = new QWidget(pane);
    bar->setObjectName(QStringLiteral("folderBar"));
    bar->setFixedHeight(24);
    auto* band = new QHBoxLayout(bar);
    band->setContentsMargins(4, 2, 2, 2);
    band->setSpacing(2);
    mAddFolderButton = paneButton(QStringLiteral("+"), WBLocalizedString("New Folder"), bar);
    mAddFolderButton->setObjectName(QStringLiteral("addFolderButton"));
    mFolderActionsButton =
        paneButton(QStringLiteral("\u2699"), WBLocalizedString("Folder Actions"), bar);
    mFolderActionsButton->setObjectName(QStringLiteral("folderActionsButton"));
    oDividerDragView = new WBDividerDragView(oSplitView, bar);
    oDividerDragView->setObjectName(QStringLiteral("dividerDragView"));
    band->addWidget(mAddFolderButton);
    band->addWidget(mFolderActionsButton);
    // Pushes the drag view to the far end of the bar, beside the splitter's handle in a
    // left-to-right layout.
    band->addStretch(1);
    band->addWidget(oDividerDragView);
    layout->addWidget(bar);
    return pane;
}

QWidget* WBNotesWindowController::p_makePlaybackControls(QWidget* parent)
{
    auto* view = new QWidget(parent);
    view->setObjectName(QStringLiteral("playbackControlsView"));
    auto* layout = new QHBoxLayout(view);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(2);
    mPrevButton = new WBHoldDownButton(view);
    mPrevButton->setObjectName(QStringLiteral("prevButton"));
    mPlayPauseButton = new WBPlayerButton(view);
    mPlayPauseButton->setObjectName(QStringLiteral("playPauseButton"));
    mNextButton = new WBHoldDownButton(view);
    mNextButton->setObjectName(QStringLiteral("nextButton"));
    // The casts give the list one element type, as the outer two are WBHoldDownButton. Its order
    // is also the order on screen.
    for (WBPlayerButton* button : {static_cast<WBPlayerButton*>(mPrevButton), mPlayPauseButton,
                                   static_cast<WBPlayerButton*>(mNextButton)}) {
        button->setFixedSize(28, 28);
        layout->addWidget(button);
    }
    layout->addSpacing(8);
    auto* sliders = new QVBoxLayout;
    sliders->setSpacing(2);
    mVolumeSlider = new WBVolumeSliderCell(view);
    mVolumeSlider->setObjectName(QStringLiteral("volumeSlider"));
    mVolumeSlider->setFixedSize(64, 16);
    mVolumeSlider->setToolTip(WBLocalizedString("Volume"));
    mSpeedSlider = new WBSpeedSliderCell(view);
    mSpeedSlider->setObjectName(QStringLiteral("speedSlider"));
    sliders->addWidget(mVolumeSlider);
    sliders->addWidget(mSpeedSlider);
    layout->addLayout(sliders);
    // Taken once the layout is filled, because the hint is computed from its contents; a widget
    // added later would not enlarge the view.
    view->setFixedSize(view->sizeHint());
    return view;
}

QWidget* WBNotesWindowController::p_makeTimeDisplay(QWidget* parent)
{
    auto* view = new QWidget(parent);
    view->setObjectName(QStringLiteral("timeDisplayView"));
    auto* outer = new QHBoxLayout(view);
    outer->setContentsMargins(0, 0, 0, 0);
    mLCDView = new WBLCDView(view);
    mLCDView->setObjectName(QStringLiteral("lcdView"));
    // The margins below leave 282 by 33 pixels. The spectrum takes 104 and the spacing 8, so the
    // left column gets 170; its 10 pixel slider and 1 pixel gap leave a height of 22 for the time.
    mLCDView->setFixedSize(300, 40);
    outer->addWidget(mLCDView);

    auto* lcd = new QHBoxLayout(mLCDView);
    lcd->setContentsMargins(10, 3, 8, 4);
    lcd->setSpacing(8);
    auto* left = new QVBoxLayout;
    left->setSpacing(1);
    auto* time = new QHBoxLayout;
    time->setSpacing(0);
    mMinutesField = lcdField(QStringLiteral("0:00"), QStringLiteral("minutesTextField"), mLCDView);
    mColonField = lcdField(QStringLiteral(":"), QStringLiteral("colonTextField"), mLCDView);
    mSecondsField = lcdField(QStringLiteral("00"), QStringLiteral("secondsTextField"), mLCDView);
    mPointField = lcdField(QStringLiteral("."), QStringLiteral("pointTextField"), mLCDView);
    mDeciSecondsField =
        lcdField(QStringLiteral("0"), QStringLiteral("deciSecondsTextField"), mLCDView);
    for (QLabel* field :
         {mMinutesField, mColonField, mSecondsField, mPointField, mDeciSecondsField})
        time->addWidget(field);
    // Takes the spare width, so the five labels stay together.
    time->addStretch(1);
    left->addLayout(time);
    mProgressSlider = new WBMovieSliderCell(mLCDView);
    mProgressSlider->setObjectName(QStringLiteral("progressSlider"));
    mProgressSlider->setFixedHeight(10);
    left->addWidget(mProgressSlider);
    lcd->addLayout(left, 1);
    mSpectrumAnalyzerView = new WBSpectrumAnalyzerView(mLCDView);
    mSpectrumAnalyzerView->setObjectName(QStringLiteral("spectrumAnalyzerView"));
    mSpectrumAnalyzerView->setFixedSize(104, 32);
    mSpectrumAnalyzerView->setToolTip(WBLocalizedString("Click to switch the spectrum off or on"));
    lcd->addWidget(mSpectrumAnalyzerView, 0, Qt::AlignVCenter);
    view->setFixedSize(view->sizeHint());
    return view;
}

void WBNotesWindowController::p_makeToolbar()
{
    const QString flexibleSpace = WBToolbarConfiguration::kFlexibleSpaceItemIdentifier;
    const QStringList defaultItems{kPlayControlsItem, flexibleSpace, kTimeDisplayItem,
                                   flexibleSpace, kSearchItem};
    const WBToolbarConfiguration configuration(
        QStringLiteral("NotesWindowToolbar"), defaultItems,
        {kPlayControlsItem, kTimeDisplayItem, kSearchItem,
         WBToolbarConfiguration::kCustomizeToolbarItemIdentifier, flexibleSpace,
         WBToolbarConfiguration::kSpaceItemIdentifier,
         WBToolbarConfiguration::kSeparatorItemIdentifier});
    mToolbar = new WBCustomizableToolbar(configuration, mDefaults, mWindow.get());
    mToolbar->setMovable(false);
    mToolbar->setFloatable(false);
    mToolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // QMainWindow's context menu lists this action for hiding the toolbar; disabled, it cannot be
    // used for that.
    mToolbar->toggleViewAction()->setEnabled(false);
    oPlaybackControlsView = p_makePlaybackControls(mToolbar);
    oTimeDisplayView = p_makeTimeDisplay(mToolbar);
    oSearchView = new QWidget(mToolbar);
    oSearchView->setObjectName(QStringLiteral("searchView"));
    auto* searchLayout = new QHBoxLayout(oSearchView);
    searchLayout->setContentsMargins(4, 0, 6, 0);
    mSearchField = new QLineEdit(oSearchView);
    mSearchField->setObjectName(QStringLiteral("searchField"));
    mSearchField->setPlaceholderText(WBLocalizedString("Search"));
    mSearchField->setClearButtonEnabled(true);
    searchLayout->addWidget(mSearchField);
    oSearchView->setFixedWidth(kSearchWidth);
    // Runs on each change of the text, typed or made by the clear button, so the list is filtered
    // without pressing Return.
    connect(mSearchField, &QLineEdit::textChanged, this, [this](const QString& text) {
        // An emptied field hands no key.
        setSearchKey(text.isEmpty() ? QString() : text);
    });
    mToolbar->setItemView(kPlayControlsItem, WBLocalizedString("Play Controls"),
                          oPlaybackControlsView);
    mToolbar->setItemView(kTimeDisplayItem, WBLocalizedString("Time Display"), oTimeDisplayView);
    mToolbar->setItemView(kSearchItem, WBLocalizedString("Search"), oSearchView);
    // Every item of the toolbar stays in view.
    connect(mToolbar, &WBCustomizableToolbar::itemsChanged, this,
            [this] { mWindow->setMinimumSize(std::max(mToolbar->sizeHint().width(), 600), 320); });
    // Follows the item views and the handler above, so an itemsChanged emitted while restoring
    // already sets the minimum size. A size hint 540 wide gives a minimum width of 600, one of 700
    // gives 700.
    mToolbar->restoreConfiguration();
    mWindow->addToolBar(Qt::TopToolBarArea, mToolbar);
}

// Search

void WBNotesWindowController::setSearchKey(const QString& key)
{
    mSearchKey = key;
    const WBPredicate notDeleted = WBPredicate::keyEquals(QStringLiteral("deleted"), false);
    // Null stands for no search. An empty key that is not null would list the same notes, since
    // every name contains the empty string.
    if (key.isNull()) {
        oNotesController->setFilterPredicate(notDeleted);
        return;
    }
    // The key is captured by value because the predicate is used after this call returns. Case is
    // ignored, so "mem" finds "Team Memo". The cast relies on the notes controller holding WBNote
    // objects.
    oNotesController->setFilterPredicate(notDeleted && WBPredicate([key](const WBStoreObject& o) {
                                             return static_cast<const WBNote&>(o).name().contains(
                                                 key, Qt::CaseInsensitive);
                                         }));
}

// validateMenuItem allows for null here and then leaves undo and redo unanswered.
WBUndoStack* WBNotesWindowController::windowWillReturnUndoManager() const
{
    return mLibrary.undoManager();
}

// Joins the labels in reading order. The texts they are created with give 0:00:00.0, since the
// minutes label alone holds 0:00. The labels exist only once the window has been loaded.
QString WBNotesWindowController::timeText() const
{
    return mMinutesField->text() + mColonField->text() + mSecondsField->text() +
           mPointField->text() + mDeciSecondsField->text();
}

// The main menu

QWidget* WBNotesWindowController::p_focusedList() const
{
    // A window's focusWidget still names the child last given the focus while the window is
    // inactive. Without a window, or with the focus elsewhere, the result is null.
    QWidget* focus = mWindow ? mWindow->focusWidget() : nullptr;
    if (focus == mFoldersTableView || focus == oNotesTableView || focus == mSearchField)
        return focus;
    // An editor in a list belongs to it.
    for (QWidget* widget = focus; widget; widget = widget->parentWidget())
        if (widget == mFoldersTableView || widget == oNotesTableView)
            return widget;
    return nullptr;
}

// The answer has three values: nullopt means the item is not handled here, false that it is
// handled but disabled, true that it can run. For undo and redo item must not be null, because its
// text is rewritten.
std::optional<bool> WBNotesWindowController::validateMenuItem(const QString& selector,
                                                              QAction* item)
{
    // Once p_windowWillClose has set mClosing, no item is answered, even if the window is still
    // active.
    const bool active = mWindow && mWindow->isActiveWindow() && !mClosing;
    WBUndoStack* undo = windowWillReturnUndoManager();
    if (selector == QLatin1String("undo") || selector == QLatin1String("redo")) {
        const bool isUndo = selector == QLatin1String("undo");
        // The plain titles replace an earlier one that may name a step of this undo stack.
        if (!active || !undo) {
            item->setText(isUndo ? WBLocalizedString("Undo") : WBLocalizedString("Redo"));
            return std::nullopt;
        }
        item->setText(isUndo ? undo->undoMenuItemTitle() : undo->redoMenuItemTitle());
        return isUndo ? undo->canUndo() : undo->canRedo();
    }
    if (!active)
        return std::nullopt;
    QWidget* list = p_focusedList();
    // Does not depend on the focus, so the window can be closed from any of its widgets.
    if (selector == QLatin1String("performClose"))
        return true;
    // Delete, cut and copy need a selection; paste is offered without a look at the clipboard.
    if (list == mSearchField) {
        if (selector == QLatin1String("delete") || selector == QLatin1String("cut") ||
            selector == QLatin1String("copy"))
            return mSearchField->hasSelectedText();
        if (selector == QLatin1String("paste") || selector == QLatin1String("selectAll"))
            return true;
        return std::nullopt;
    }
    if (selector == QLatin1String("delete") || selector == QLatin1String("selectAll")) {
        if (list == mFoldersTableView)
            return mFoldersTableView->validateMenuItem(selector);
        if (list == oNotesTableView)
            return oNotesTableView->validateMenuItem(selector);
        // The focus is in neither list: false keeps the item disabled, where nullopt would leave
        // it unanswered.
        return false;
    }
    if (selector == QLatin1String("cut") || selector == QLatin1String("copy") ||
        selector == QLatin1String("paste"))
        return false;
    return std::nullopt;
}

bool WBNotesWindowController::performMenuItem(const QString& selector, QAction* item)
{
    // Validated again, as the focus or selection may differ from when the item was last checked.
    // This also ensures an undo stack for undo and redo, and selected text for the search field's
    // delete.
    const std::optional<bool> enabled = validateMenuItem(selector, item);
    if (!enabled)
        return false;
    // True without acting marks a disabled item as dealt with; false would say that it is not the
    // controller's.
    if (!*enabled)
        return true;
    WBUndoStack* undo = windowWillReturnUndoManager();
    // Only delete and selectAll get as far as the two lists, since validation has refused cut,
    // copy and paste there.
    QWidget* list = p_focusedList();
    if (selector == QLatin1String("undo"))
        undo->undo();
    else if (selector == QLatin1String("redo"))
        undo->redo();
    else if (selector == QLatin1String("performClose"))
        mWindow->close();
    else if (list == mSearchField && selector == QLatin1String("delete"))
        mSearchField->del();
    else if (list == mSearchField && selector == QLatin1String("cut"))
        mSearchField->cut();
    else if (list == mSearchField && selector == QLatin1String("copy"))
        mSearchField->copy();
    else if (list == mSearchField && selector == QLatin1String("paste"))
        mSearchField->paste();
    else if (list == mSearchField && selector == QLatin1String("selectAll"))
        mSearchField->selectAll();
    else if (list == mFoldersTableView)
        mFoldersTableView->performMenuItem(selector);
    else if (list == oNotesTableView)
        oNotesTableView->performMenuItem(selector);
    return true;
}

// Registers under this, the same key that the destructor passes to removeResponders.
void WBNotesWindowController::p_joinMainMenu()
{
    if (!mMainMenu)
        return;
    WBResponderChain::Responder responder;
    responder.perform = [this](const QString& selector, QAction* item) {
        return performMenuItem(selector, item);
    };
    responder.validate = [this](const QString& selector, QAction* item) {
        return validateMenuItem(selector, item);
    };
    mMainMenu->addResponder(this, responder);
}

// Closing

void WBNotesWindowController::p_windowWillClose()
{
    // A second close event, or one that arrives while the steps below run, ends here, so they are
    // done once.
    if (mClosing)
        return;
    mClosing = true;
    WBSaveMOC(mLibrary.managedObjectContext());
    mPlayer->stopImmediately();
    // Emitted inside the window's closeEvent, before the event is accepted. A receiver that
    // deleted the controller at once would destroy the window in the middle of its own event.
    emit windowDidClose();
}
