#include "WBAlertPresenter.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {

WBAlertPresenter::Presenter& replacement()
{
    static WBAlertPresenter::Presenter presenter;
    return presenter;
}

QMessageBox* makeBox(const WBAlert& alert, QWidget* parent)
{
    auto* box = new QMessageBox(parent);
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

int answerOf(QMessageBox* box)
{
    QAbstractButton* clicked = box->clickedButton();
    return clicked ? clicked->property("wbIndex").toInt() : -1;
}

} // namespace

int WBAlertPresenter::showMessageBox(const WBAlert& alert)
{
    QMessageBox* box = makeBox(alert, alert.window);
    box->setWindowModality(Qt::ApplicationModal);
    box->exec();
    const int answer = answerOf(box);
    delete box;
    return answer;
}

int WBAlertPresenter::runModal(const WBAlert& alert)
{
    if (replacement())
        return replacement()(alert);
    return showMessageBox(alert);
}

void WBAlertPresenter::beginSheet(const WBAlert& alert, Completion completion)
{
    if (replacement()) {
        const int answer = replacement()(alert);
        QTimer::singleShot(0, [completion, answer] {
            if (completion)
                completion(answer);
        });
        return;
    }
    QMessageBox* box = makeBox(alert, alert.window);
    box->setWindowModality(alert.window ? Qt::WindowModal : Qt::ApplicationModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(box, &QMessageBox::finished, box, [box, completion] {
        if (completion)
            completion(answerOf(box));
    });
    box->open();
}

void WBAlertPresenter::setPresenter(Presenter presenter)
{
    replacement() = std::move(presenter);
}
