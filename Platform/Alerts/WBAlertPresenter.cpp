/*
 * Routes an alert to one of three places, in this order: an installed replacement, the program's
 * boxes, the log. The setters fill function-local statics that runModal and beginSheet look up at
 * each call, so a change applies from the next alert on. The closing flag is tested before all
 * three and answers with the alert's cancel.
 */
#include "WBAlertPresenter.h"

#include <QTimer>
#include <QtDebug>

namespace {

WBAlertPresenter::Presenter& replacement()
{
    static WBAlertPresenter::Presenter presenter;
    return presenter;
}

WBAlertPresenter::Boxes& boxes()
{
    static WBAlertPresenter::Boxes installed;
    return installed;
}

bool& closing()
{
    static bool isClosing = false;
    return isClosing;
}

int logOnly(const WBAlert& alert)
{
    qWarning().noquote() << "alert:" << alert.title << "--" << alert.message;
    return -1;
}

} // namespace

int WBAlertPresenter::runModal(const WBAlert& alert)
{
    if (closing()) {
        qWarning().noquote() << "alert closed as the program quits:" << alert.title;
        return cancelAnswer(alert);
    }
    if (replacement())
        return replacement()(alert);
    if (boxes().runModal)
        return boxes().runModal(alert);
    return logOnly(alert);
}

void WBAlertPresenter::beginSheet(const WBAlert& alert, Completion completion)
{
    if (closing()) {
        qWarning().noquote() << "alert closed as the program quits:" << alert.title;
        // The answer is worked out now, as the alert is only borrowed for the call; the zero timer
        // hands it over from the event loop, after this has returned.
        QTimer::singleShot(0, [completion, answer = cancelAnswer(alert)] {
            if (completion)
                completion(answer);
        });
        return;
    }
    if (!replacement() && boxes().beginSheet) {
        boxes().beginSheet(alert, std::move(completion));
        return;
    }
    // A replacement answers here, synchronously; only the completion is put off.
    const int answer = replacement() ? replacement()(alert) : logOnly(alert);
    QTimer::singleShot(0, [completion, answer] {
        if (completion)
            completion(answer);
    });
}

void WBAlertPresenter::setClosingAlerts(bool isClosing)
{
    // Set before the boxes close, so that an alert asked for by a closing box's completion is
    // answered without being shown.
    closing() = isClosing;
    if (isClosing && boxes().closeAll)
        boxes().closeAll();
}

bool WBAlertPresenter::isClosingAlerts()
{
    return closing();
}

int WBAlertPresenter::cancelAnswer(const WBAlert& alert)
{
    // No buttons stands for a single "OK", hence index 0. Two buttons give 1, three give -1.
    if (alert.buttons.size() <= 1)
        return 0;
    return alert.buttons.size() == 2 ? 1 : -1;
}

void WBAlertPresenter::setBoxes(Boxes installed)
{
    boxes() = std::move(installed);
}

void WBAlertPresenter::setPresenter(Presenter presenter)
{
    replacement() = std::move(presenter);
}
