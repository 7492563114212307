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

int logOnly(const WBAlert& alert)
{
    qWarning().noquote() << "alert:" << alert.title << "--" << alert.message;
    return -1;
}

} // namespace

int WBAlertPresenter::runModal(const WBAlert& alert)
{
    if (replacement())
        return replacement()(alert);
    if (boxes().runModal)
        return boxes().runModal(alert);
    return logOnly(alert);
}

void WBAlertPresenter::beginSheet(const WBAlert& alert, Completion completion)
{
    if (!replacement() && boxes().beginSheet) {
        boxes().beginSheet(alert, std::move(completion));
        return;
    }
    const int answer = replacement() ? replacement()(alert) : logOnly(alert);
    QTimer::singleShot(0, [completion, answer] {
        if (completion)
            completion(answer);
    });
}

void WBAlertPresenter::setBoxes(Boxes installed)
{
    boxes() = std::move(installed);
}

void WBAlertPresenter::setPresenter(Presenter presenter)
{
    replacement() = std::move(presenter);
}
