#include "WBMessageBoxes.h"

#include "WBAlertPresenter.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QSpacerItem>

namespace {

// The alerts on screen, by their title and window: the same alert (also about another take's
// folder, say) is not shown again on top of itself.
QSet<QString>& shownAlerts()
{
    static QSet<QString> shown;
    return shown;
}

// The boxes on screen, the newest last.
QList<QPointer<QMessageBox>>& openBoxes()
{
    static QList<QPointer<QMessageBox>> open;
    return open;
}

QString keyOf(const WBAlert& alert)
{
    return alert.title + QChar(0) + QString::number(quintptr(alert.window.data()), 16);
}

// Room beside the title in the window manager's title bar: its icon and three buttons.
constexpr int kTitleBarButtons = 4 * 24;
constexpr int kTitleBarPadding = 32;

// The width the window manager needs to show the whole title in its title bar: the title set
// bold (title bars use the desktop's font or a smaller one) beside the bar's buttons.
int titleBarWidth(const QString& title, const QWidget* box)
{
    QFont font = box->font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(title) + kTitleBarButtons + kTitleBarPadding;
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
    box->setProperty("wbCancel", WBAlertPresenter::cancelAnswer(alert));
    openBoxes().append(box);
    // The box makes itself as narrow as its texts allow; a strut across its grid keeps the
    // window wide enough for the whole title.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
        grid->addItem(new QSpacerItem(titleBarWidth(alert.title, box), 0, QSizePolicy::Fixed,
                                      QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    return box;
}

// Brings a shown box in front of every window, also other programs', and gives it the focus.
void activate(QMessageBox* box)
{
    box->raise();
    box->activateWindow();
}

// Closes the box as its cancel button would, or without an answer when it has none.
void cancel(QMessageBox* box)
{
    const int answer = box->property("wbCancel").toInt();
    for (QAbstractButton* button : box->buttons())
        if (answer >= 0 && button->property("wbIndex").toInt() == answer) {
            button->click();
            return;
        }
    box->reject();
}

void closeAll()
{
    // The newest first: a box opened over another closes before the one below it.
    const QList<QPointer<QMessageBox>> open = openBoxes();
    for (auto box = open.crbegin(); box != open.crend(); ++box)
        if (*box)
            cancel(*box);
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
    openBoxes().removeAll(box);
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
        openBoxes().removeAll(box);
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
    WBAlertPresenter::setBoxes({runModal, beginSheet, closeAll});
}

} // namespace WBMessageBoxes
