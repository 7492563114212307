// Moves each argument to the Trash and prints "trashed <place>" or "error <reason>"; the exit
// status is 1 when one failed. Tests run it where they need a file system of their own.

#include "WBTrash.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    int status = 0;
    const QStringList arguments = application.arguments().mid(1);
    for (const QString& path : arguments) {
        QString trashed;
        QString error;
        if (WBTrash::moveToTrash(path, &trashed, &error)) {
            std::printf("trashed %s\n", qPrintable(trashed));
        } else {
            std::printf("error %s\n", qPrintable(error));
            status = 1;
        }
    }
    return status;
}
