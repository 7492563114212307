#include "WBMessageBoxes.h"

#include "WBAlertPresenter.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>

namespace {

// The alerts on screen, by their title and window: the same alert (also about another take's
// folder, say) is not shown again on top of itself.
QSet<QString>& shownAlerts()
{
    static QSet<QString> shown;
    return shown;
}

QString keyOf(const WBAlert& alert)
{
    return alert.title + QChar(0) + QString::number(quintptr(alert.window.data()), 16);
}

QMessageBox* makeBox(const WBAlert& alert)
{
    auto* box = new QMessageBox(qobject_cast<QWidget*>(alert.window.data()));
    box->setIcon(alert.critical ? QMessageBox::Critical : QMessageBox::Warning);
    box->setTextFormat(Qt::PlainText);
    box->setWindowTitle(alert.title);
    box->setText(alert.title);
    box->setInformativeText(alert.message);
    const QStringList buttons = alert.buttons.isEmpty()
                                    ? QStringList{QCoreApplication::translate("Localizable", "OK")}
                                    : alert.buttons;
    for (int i = 0; i < buttons.size(); ++i) {
        QPushButton* button = box->addButton(buttons.at(i), i == 0 ? QMessageBox::AcceptRole
                                                                   : QMessageBox::RejectRole);
        button->setProperty("wbIndex", i);
        if (i == 0)
            box->setDefaultButton(button);
    }
    return box;
}

// Brings a shown box in front of every window, also other programs', and gives it the focus.
void activate(QMessageBox* box)
{
    box->raise();
    box->activateWindow();
}

int answerOf(QMessageBox* box)
{
    QAbstractButton* clicked = box->clickedButton();
    return clicked ? clicked->property("wbIndex").toInt() : -1;
}

int runModal(const WBAlert& alert)
{
    const QString key = keyOf(alert);
    if (shownAlerts().contains(key))
        return -1;
    shownAlerts().insert(key);
    QMessageBox* box = makeBox(alert);
    box->setWindowModality(Qt::ApplicationModal);
    if (alert.activates) {
        box->show();
        activate(box);
    }
    box->exec();
    const int answer = answerOf(box);
    delete box;
    shownAlerts().remove(key);
    return answer;
}

void beginSheet(const WBAlert& alert, WBAlertPresenter::Completion completion)
{
    const QString key = keyOf(alert);
    if (shownAlerts().contains(key)) {
        if (completion)
            QMetaObject::invokeMethod(
                qApp, [completion] { completion(-1); }, Qt::QueuedConnection);
        return;
    }
    shownAlerts().insert(key);
    QMessageBox* box = makeBox(alert);
    box->setWindowModality(box->parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(box, &QMessageBox::finished, box, [box, completion, key] {
        shownAlerts().remove(key);
        if (completion)
            completion(answerOf(box));
    });
    box->open();
    if (alert.activates)
        activate(box);
}

} // namespace

namespace WBMessageBoxes {

void install()
{
    WBAlertPresenter::setBoxes({runModal, beginSheet});
}

} // namespace WBMessageBoxes
