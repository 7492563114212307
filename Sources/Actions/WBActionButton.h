#pragma once

#include <QToolButton>

class WBActiveActionsController;

// The recorder window's action button: the current action's title and 32 x 32 icon, following
// the actions controller.
class WBActionButton : public QToolButton
{
    Q_OBJECT

public:
    explicit WBActionButton(WBActiveActionsController* controller, QWidget* parent = nullptr);

    // Follows this controller and shows its current action.
    void setController(WBActiveActionsController* controller);
    void updateButton();
    // The title at 10 points, centred, cut at the tail to the button's width.
    void setTitle(const QString& title);
    QString title() const { return mTitle; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void p_elide();

    WBActiveActionsController* mController = nullptr;
    QMetaObject::Connection mConnection;
    QString mTitle;
};
