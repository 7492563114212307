#pragma once

#include "WBApplicationIcons.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QImage>
#include <QString>
#include <QWidget>

class QMenu;

// The icon well of the custom-action editor: shows the action's icon (the "script" image
// without one) with a small arrow; takes a dropped image file or desktop entry, and offers
// the icons of the installed applications in a menu that a worker thread fills when the well
// is made (items come in as they are found, in the order of the scan).
class WBActionIconImageView : public QWidget
{
    Q_OBJECT

public:
    explicit WBActionIconImageView(QWidget* parent = nullptr);
    ~WBActionIconImageView() override;

    // The icon file shown, empty for none; a file that does not read shows no image.
    QString iconPath() const { return mIconPath; }
    void setIconPath(const QString& path);
    QImage image() const { return mImage; }

    QMenu* iconMenu() const { return mMenu; }
    // Whether the scan of the applications is over.
    bool isScanFinished() const;
    // A drop of the files: the icon of the first one, when it gives one. Answers whether the
    // drop is taken (a file of a kind that gives icons), even when it gives none.
    bool performDrop(const QList<QUrl>& urls);

    QSize sizeHint() const override { return QSize(52, 52); }

signals:
    // The user chose an icon (from the menu or by a drop).
    void iconChosen(const QString& path);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void p_loadApplicationIconsToMenu();
    void p_addApplication(int index);
    void p_setIcon(const QString& path);
    static bool p_takesFile(const QList<QUrl>& urls);

    QString mIconPath;
    QImage mImage;
    QMenu* mMenu;
    QFuture<WBApplicationIcons::Application> mScan;
    QFutureWatcher<WBApplicationIcons::Application> mWatcher;
};
