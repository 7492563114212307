/*
 * Edits a working copy of one action's name, script path and icon, without touching the action
 * itself. The caller fills the copy through the setters, opens the dialog and reads the getters
 * once it has ended accepted. The name lives in its line edit, while the path and the icon have
 * members of their own, as the label shows a shortened path and the icon view an image. OK and
 * Cancel both go through closeActionPanel, which checks the copy before it accepts.
 */
#include "WBActionPanel.h"

#include "WBActionIconImageView.h"
#include "WBAlertPresenter.h"
#include "WBLocalizedString.h"
#include "WBPreferencePane.h"
#include "WBReadableColors.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kPathWidth = 320;
// What the label keeps beside its text (margins, and the text's overhang).
constexpr int kPathRoom = 16;
} // namespace

WBActionPanel::WBActionPanel(WBScriptChooser::Chooser chooser, QWidget* parent)
    : QDialog(parent), mChooser(std::move(chooser)), mNameField(new QLineEdit(this)),
      mPathLabel(new QLabel(this)), mIconView(new WBActionIconImageView(this))
{
    setObjectName(QStringLiteral("ActionPanel"));
    setWindowTitle(WBLocalizedString("Custom Action"));
    setWindowModality(Qt::WindowModal);
    WBReadableColors::makeSelectionReadable(this);
    mNameField->setObjectName(QStringLiteral("actionName"));
    mPathLabel->setObjectName(QStringLiteral("actionPath"));
    // Plain text keeps a path with characters such as < from being read as markup.
    mPathLabel->setTextFormat(Qt::PlainText);
    // The label is as wide as the sheet gives it; its text is cut to fit.
    mPathLabel->setMinimumWidth(kPathWidth);
    // The text's own width is left out of the layout, so a long path cannot widen the sheet; the
    // minimum width still holds.
    mPathLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    mPathLabel->setFrameShape(QFrame::StyledPanel);
    mPathLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* choose = new QPushButton(WBLocalizedString("Choose..."), this);
    choose->setObjectName(QStringLiteral("chooseScript"));
    // Return is OK's, also after choosing the script.
    choose->setAutoDefault(false);

    auto* scriptRow = new QHBoxLayout();
    scriptRow->addWidget(mPathLabel, 1);
    scriptRow->addWidget(choose);

    auto* grid = new QGridLayout();
    grid->setColumnStretch(1, 1);
    grid->addWidget(new QLabel(WBLocalizedString("Name:"), this), 0, 0, Qt::AlignRight);
    grid->addWidget(mNameField, 0, 1);
    grid->addWidget(new QLabel(WBLocalizedString("Script:"), this), 1, 0, Qt::AlignRight);
    grid->addLayout(scriptRow, 1, 1);
    grid->addWidget(new QLabel(WBLocalizedString("Icon:"), this), 2, 0,
                    Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(mIconView, 2, 1, Qt::AlignLeft);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);

    WBPreferencePane::setTabOrder({mNameField, choose, mIconView,
                                   buttons->button(QDialogButtonBox::Ok),
                                   buttons->button(QDialogButtonBox::Cancel)});
    connect(choose, &QPushButton::clicked, this, &WBActionPanel::chooseScriptPath);
    // The view has already loaded the icon when it signals, so only the path is copied;
    // setActionIcon would load the file again.
    connect(mIconView, &WBActionIconImageView::iconChosen, this,
            [this](const QString& path) { mActionIcon = path; });
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { closeActionPanel(1); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { closeActionPanel(0); });
}

WBActionPanel::~WBActionPanel() = default;

QString WBActionPanel::actionName() const
{
    return mNameField->text();
}

void WBActionPanel::setActionName(const QString& name)
{
    mNameField->setText(name);
}

void WBActionPanel::setActionPath(const QString& path)
{
    // The cut is worked out from the fixed kPathWidth, not from the label's current width, so it
    // also works before the sheet is laid out. With a frame 1 pixel wide the text gets 320 - 2 - 4
    // = 314 pixels.
    mActionPath = path;
    // A long path is cut in its middle; the whole path is in the tip.
    mPathLabel->setText(
        mPathLabel->fontMetrics().elidedText(QDir::toNativeSeparators(path), Qt::ElideMiddle,
                                             kPathWidth - 2 * mPathLabel->frameWidth() - 4));
    mPathLabel->setToolTip(path);
}

void WBActionPanel::setActionIcon(const QString& icon)
{
    mActionIcon = icon;
    // setIconPath emits no iconChosen, so this does not come back to the lambda in the
    // constructor.
    mIconView->setIconPath(icon);
}

void WBActionPanel::closeActionPanel(int tag)
{
    if (tag != 1) {
        reject();
        return;
    }
    // A name of spaces only is a name.
    if (actionName().isEmpty() || mActionPath.isEmpty()) {
        WBAlert alert;
        alert.title = WBLocalizedString("Cannot Add Action");
        alert.message = WBLocalizedString("Action name and script path cannot be empty.");
        alert.critical = true;
        alert.window = this;
        WBAlertPresenter::runModal(alert);
        return;
    }
    accept();
}

void WBActionPanel::chooseScriptPath()
{
    // The folder of the current script, else the home folder (never the process's own).
    const QString scriptFolder =
        mActionPath.isEmpty() ? QString() : QFileInfo(mActionPath).absolutePath();
    // For an empty path absolutePath would give the working directory, hence the separate empty
    // case above. A script folder that no longer exists fails isDir and leads to the home folder
    // too.
    const QString folder = QFileInfo(scriptFolder).isDir() ? scriptFolder : QDir::homePath();
    const QString path = mChooser ? mChooser(this, folder) : QString();
    // An empty path, as when no chooser was given, returns before acceptScript is asked.
    if (path.isEmpty() || !WBScriptChooser::acceptScript(path, this))
        return;
    // Stored as an absolute path, so that it does not depend on the working directory.
    setActionPath(QFileInfo(path).absoluteFilePath());
}
