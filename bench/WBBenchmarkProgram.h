#pragma once

// The environment that a benchmark starts warblet in: a home folder of its own, whose XDG
// folders are the default ones under it, on the test environment's X server.

#include <QProcessEnvironment>
#include <QString>

inline QProcessEnvironment WBBenchmarkProgramEnvironment(const QString& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    for (const char* name :
         {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return environment;
}
