#pragma once

#include "WBFakePkexec.h"

#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

// The whole program with a stand-in answering in place of polkit's pkexec (WBFakePkexec): the
// program runs in a mount namespace of its own (unshare -m, which takes root) where the
// stand-in is bound over /usr/bin/pkexec; nothing outside the program sees it.

inline const QString kWBPkexecPath = QStringLiteral("/usr/bin/pkexec");

// Whether a run can have the stand-in: pkexec is there to be covered and namespaces can be made.
inline bool WBCanStandInForPkexec()
{
    if (!QFileInfo::exists(kWBPkexecPath))
        return false;
    QProcess unshare;
    unshare.start(QStringLiteral("unshare"), {QStringLiteral("--mount"), QStringLiteral("true")});
    return unshare.waitForFinished(10000) && unshare.exitStatus() == QProcess::NormalExit &&
           unshare.exitCode() == 0;
}

// Writes the stand-in at the path; what goes before a program's command line to run it with the
// stand-in in place of pkexec (the program itself, not a child of it); empty when the stand-in
// cannot be written.
inline QStringList WBStartedWithPkexecStandIn(const QString& standIn, WBFakePkexec::Answer answer)
{
    if (!WBFakePkexec::write(standIn, answer))
        return {};
    return {QStringLiteral("unshare"),
            QStringLiteral("--mount"),
            QStringLiteral("--propagation"),
            QStringLiteral("private"),
            QStringLiteral("sh"),
            QStringLiteral("-c"),
            QStringLiteral("mount --bind \"$0\" %1 && exec \"$@\"").arg(kWBPkexecPath),
            standIn};
}
