// Records from the "mic" source into the file named by its argument until it is killed; says
// its process id and then "recording" once the take runs.

#include "WBLv2EffectUnit.h"
#include "WBPulseBackend.h"
#include "WBRecordingManager.h"
#include "WBUserDefaults.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    QCoreApplication application(argc, argv);
    WBUserDefaults defaults(QDir::temp().filePath(QStringLiteral("kill-helper-defaults.plist")));
    defaults.setObject(QStringLiteral("selectedRecordingDeviceUID"), QStringLiteral("mic"));
    defaults.setObject(QStringLiteral("selectedPreviewDeviceUID"), QStringLiteral("None"));
    WBLv2EffectUnitFactory factory(22050);
    WBRecordingManager manager(WBPulseBackend::shared(), factory, defaults, QString());
    WBRecordingFailure failure;
    if (!manager.startNewRecordingToFilePath(QString::fromLocal8Bit(argv[1]), &failure)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(failure.title), qPrintable(failure.message));
        return 1;
    }
    std::printf("pid %d\nrecording\n", int(getpid()));
    std::fflush(stdout);
    return application.exec();
}
