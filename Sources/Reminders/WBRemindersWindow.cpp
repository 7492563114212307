/*
 * Builds the window that lists the reminders and wires its buttons, shortcuts and context menu to
 * the array controller, which does the deleting, editing, previewing and firing. The table's
 * selection model is shared with that controller, so commands act on what is selected in the
 * table. Selection changes and model resets both lead to p_updateButtons, which keeps the controls
 * in step. At the end of construction the window takes its place, beside the recorder window if
 * that one has a stored frame.
 */
#include "WBRemindersWindow.h"

#include "WBLocalizedString.h"
#include "WBReminder.h"
#include "WBReminderTextField.h"
#include "WBRemindersArrayController.h"
#include "WBRemindersController.h"
#include "WBRemindersTableView.h"
#include "WBResponderChain.h"
#include "WBWindowFrame.h"
#include "WBWindowFrameAutosave.h"

#include <QAction>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

WBRemindersWindow::WBRemindersWindow(WBRemindersController& reminders, QWidget* parent)
    : QWidget(parent, Qt::Window), mReminders(reminders),
      oArrayController(new WBRemindersArrayController(reminders, this)),
      mTableView(new WBRemindersTableView(this)),
      mDeleteAction(new QAction(WBLocalizedString("Delete"), this)),
      mFireNowAction(new QAction(WBLocalizedString("Fire Now"), this)),
      mPreviewButton(new QPushButton(WBLocalizedString("Play"), this)),
      mDeleteButton(new QPushButton(WBLocalizedString("Delete"), this)),
      mFrame(new WBWindowFrame(this))
{
    setWindowTitle(WBLocalizedString("Reminders"));
    setObjectName(QStringLiteral("remindersWindow"));
    mTableView->setModel(oArrayController);
    // Must follow setModel, which gives the table a new selection model; one fetched earlier would
    // not be the one the table uses.
    oArrayController->setSelectionModel(mTableView->selectionModel());
    mCell = new WBReminderTextField(mTableView, *oArrayController, reminders.clock());
    mTableView->setItemDelegate(mCell);
    connect(mCell, &WBReminderTextField::editRequested, this,
            [this](WBReminder* reminder) { oArrayController->editReminder(reminder, this); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(mTableView);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 0, 8, 0);
    buttons->addWidget(mPreviewButton);
    buttons->addStretch();
    buttons->addWidget(mDeleteButton);
    layout->addLayout(buttons);

    // The Edit menu's Delete, with its key, comes here; Backspace is the window's own.
    WBResponderChain::setSelector(mDeleteAction, "delete");
    mDeleteAction->setShortcut(QKeySequence(Qt::Key_Backspace));
    mDeleteAction->setShortcutContext(Qt::WindowShortcut);
    // A shortcut works only once its action belongs to a widget. Added to the window and not to
    // the table, Delete stays out of the table's context menu.
    addAction(mDeleteAction);
    connect(mDeleteAction, &QAction::triggered, oArrayController,
            &WBRemindersArrayController::remove);
    connect(mDeleteButton, &QPushButton::clicked, oArrayController,
            &WBRemindersArrayController::remove);
    mTableView->setContextMenuPolicy(Qt::ActionsContextMenu);
    mTableView->addAction(mFireNowAction);
    connect(mFireNowAction, &QAction::triggered, oArrayController,
            &WBRemindersArrayController::fireSomeReminder);
    connect(mPreviewButton, &QPushButton::clicked, this,
            [this] { oArrayController->playMovie(oArrayController->selectedReminder()); });
    connect(mTableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &WBRemindersWindow::p_updateButtons);
    // A reset clears the selection without a selectionChanged signal, so the buttons would keep
    // their old state without this connection.
    connect(oArrayController, &QAbstractItemModel::modelReset, this,
            &WBRemindersWindow::p_updateButtons);
    // Sets the first state by hand, since no signal has arrived yet.
    p_updateButtons();

    resize(420, 320);
    p_place();
}

WBRemindersWindow::~WBRemindersWindow() = default;

void WBRemindersWindow::p_updateButtons()
{
    // Disabling the action also turns off its Backspace shortcut. Fire Now depends on there being
    // rows, not on a selection.
    const bool selected = oArrayController->canRemove();
    mDeleteAction->setEnabled(selected);
    mDeleteButton->setEnabled(selected);
    mPreviewButton->setEnabled(selected);
    mFireNowAction->setEnabled(oArrayController->rowCount() > 0);
}

std::optional<QRect> WBRemindersWindow::placement(const QSize& size,
                                                  const std::optional<QRect>& recorder,
                                                  const QRect& screen)
{
    if (!recorder)
        return std::nullopt;
    // QRect's right() is the last column inside, hence the 1 before the gap of 20. A recorder at x
    // 900, 300 wide, has right() 1199, so the window starts at 1220.
    QRect frame(QPoint(recorder->right() + 1 + 20, recorder->y()), size);
    // On a screen 1440 wide, a window of 420 starting at 1220 does not fit and moves to 900 - 420
    // - 20 = 460, which leaves the same gap on the left. A frame that reaches past the bottom
    // moves over as well.
    if (!screen.contains(frame))
        frame.moveLeft(recorder->x() - size.width() - 20);
    return frame;
}

void WBRemindersWindow::p_place()
{
    WBUserDefaults& defaults = mReminders.defaults();
    mFrame->setAutosave(defaults, QString::fromLatin1(kFrameAutosaveName));
    // Without a stored recorder frame, placement gives nothing and the window is centred on the
    // primary screen. Both ways keep the size of the frame passed in.
    mFrame->restore([&defaults](const QRect& frame) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QRect main = screen ? screen->geometry() : QRect();
        if (const std::optional<QRect> beside = placement(
                frame.size(),
                WBWindowFrameAutosave::storedFrame(defaults, QStringLiteral("recordWindow")), main))
            return *beside;
        QRect centred = frame;
        centred.moveCenter(main.center());
        return centred;
    });
}
