/*
 * Builds the about dialog from the bundle's name and versions and the credits page, and centres it
 * on its screen when it is shown. The texts come from static functions, which can be used without
 * a window. Object names let findChild reach the name, the version and the credits.
 */
#include "WBAboutPanelWindowController.h"

#include "WBBundle.h"
#include "WBLocalizedString.h"
#include "WBResources.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>

WBAboutPanelWindowController::WBAboutPanelWindowController(QWidget* parent) : QDialog(parent)
{
    // The dialog has to be created with new, since closing it deletes it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(WBLocalizedString("About %1").arg(appName()));
    auto* layout = new QVBoxLayout(this);

    auto* icon = new QLabel;
    icon->setPixmap(QApplication::windowIcon().pixmap(64, 64));
    icon->setAlignment(Qt::AlignHCenter);
    layout->addWidget(icon);

    auto* name = new QLabel(appName());
    name->setObjectName(QStringLiteral("appName"));
    QFont bold = name->font();
    bold.setBold(true);
    // Scales the label's own font, so a size of 10 points becomes 14.
    bold.setPointSizeF(bold.pointSizeF() * 1.4);
    name->setFont(bold);
    name->setAlignment(Qt::AlignHCenter);
    layout->addWidget(name);

    auto* versionLabel = new QLabel(version());
    versionLabel->setObjectName(QStringLiteral("version"));
    versionLabel->setAlignment(Qt::AlignHCenter);
    versionLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(versionLabel);

    auto* credits = new QTextBrowser;
    credits->setObjectName(QStringLiteral("credits"));
    // Without this the text browser would try to load a clicked web link as its own page.
    credits->setOpenExternalLinks(true);
    QFile file(creditPath());
    // A missing page leaves the box empty, and the panel opens all the same.
    if (file.open(QIODevice::ReadOnly))
        credits->setHtml(QString::fromUtf8(file.readAll()));
    layout->addWidget(credits, 1);
    resize(380, 440);
}

QString WBAboutPanelWindowController::appName()
{
    return WBBundle::name();
}

QString WBAboutPanelWindowController::version()
{
    return WBLocalizedString("Version %1 (%2)").arg(WBBundle::shortVersion(), WBBundle::version());
}

QString WBAboutPanelWindowController::creditPath()
{
    return WBResources::path(QStringLiteral("Credits.html"));
}

void WBAboutPanelWindowController::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (QScreen* screen = this->screen()) {
        // The frame includes the title bar, and the available geometry leaves out the desktop's
        // panels. With 1920 by 1040 pixels available from (0, 0) and a frame of 380 by 470, the
        // top left corner goes to (770, 285).
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}
