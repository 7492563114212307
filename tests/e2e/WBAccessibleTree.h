#pragma once

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

// What a whole-program test reads of the program's windows through its accessibility tree:
// Qt exports it (with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 in the program's environment) on the
// bus that org.a11y.Bus names, here the test's own session bus through the stand-in below.

// The desktop's accessibility bus launcher, as at-spi names it: the address of the bus where
// programs export their accessibility trees, here the test's own session bus.
class WBFakeAccessibilityBus : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.a11y.Bus")

public:
    explicit WBFakeAccessibilityBus(QDBusConnection bus);
    ~WBFakeAccessibilityBus() override;
    bool isRegistered() const { return mRegistered; }

public slots:
    QString GetAddress();

private:
    QDBusConnection mBus;
    bool mRegistered = false;
};

// One accessible object: the bus name that exports it and its path.
struct WBAccessible
{
    QString service;
    QString path;
};

QVariant WBAccessibleProperty(const WBAccessible& object, const QString& name);
QList<WBAccessible> WBAccessibleChildren(const WBAccessible& object);
// The names of every accessible object of the tree under the root.
QStringList WBAccessibleNames(const WBAccessible& root);
// The root of the accessibility tree that the process exports, found among its connections;
// empty while it exports none.
WBAccessible WBAccessibleApplication(qint64 pid);
// The names of the process's accessible objects once one of them is the text, waited for; the
// names last read when it did not come.
QStringList WBWaitForAccessibleName(qint64 pid, const QString& text, int timeoutMs);
