#pragma once

#include "WBPreferencesWindow.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QWidget;
class WBUserDefaults;

// The preferences window with its panes General, Recording and Actions: opens it on the pane
// shown last, switches panes from its toolbar and resizes the window to each pane. A pane is
// made on its first selection while the window is open and goes when the window closes.
class WBPreferencesController : public QObject
{
    Q_OBJECT

public:
    // Makes a pane's view.
    using PaneFactory = std::function<QWidget*()>;
    struct Panes
    {
        PaneFactory general;
        PaneFactory recording;
        PaneFactory actions;
    };
    // One entry of the pane table.
    struct PaneDescription
    {
        QString name;  // the toolbar label and window title
        QString nib;   // the pane's interface name
        QString image; // the toolbar image's name
        PaneFactory windowControllerClass;
    };

    // The setting of the pane shown last; a value that names no pane opens General.
    static const QString kPreferenceIdentifierKey;
    // The pane identifiers, in the toolbar's order.
    static QStringList toolbarDefaultItemIdentifiers();

    WBPreferencesController(WBUserDefaults& defaults, const Panes& panes,
                            QObject* parent = nullptr);
    ~WBPreferencesController() override;

    // Shows the window, made first on the pane shown last when none is open; an open window
    // only comes to the front.
    void openPreferencesWindow();

    // The open window; null while closed.
    WBPreferencesWindow* window() const { return mWindow; }
    // The pane shown or being brought in; empty while closed.
    QString selectedIdentifier() const { return mSelected; }
    // The pane's view made in this opening; null before its first selection.
    QWidget* paneView(const QString& identifier) const { return mControllers.value(identifier); }
    // The toolbar item of a pane while the window is open.
    QAction* toolbarItem(const QString& identifier) const;

signals:
    // The pane is in place in the window (its resize done).
    void paneShown(const QString& identifier);

protected:
    // Follows the layout of the pane shown.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void p_toolbarAction(const QString& identifier);
    void p_selectToolbarItemWithIdentifier(const QString& identifier);
    void p_didResize();
    // The window's size for the pane: the pane's below the toolbar.
    QSize p_windowSizeForPane(QWidget* pane) const;
    // Resizes the window to the pane shown when the pane's size has changed.
    void p_fitPane();
    void p_windowWillClose();

    WBUserDefaults& mDefaults;
    QHash<QString, PaneDescription> mConf;
    QPointer<WBPreferencesWindow> mWindow;
    QHash<QString, QPointer<QWidget>> mControllers;
    QHash<QString, QAction*> mToolbarItems;
    QPointer<QWidget> mBlankView;
    QString mSelected;
};
