// Records from the "mic" source into the file named by its argument until it is killed.

#include "WBAlertPresenter.h"
#include "WBLv2EffectUnit.h"
#include "WBPulseBackend.h"
#include "WBRecordingManager.h"
#include "WBUserDefaults.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    WBAlertPresenter::setPresenter([](const WBAlert& alert) {
        std::fprintf(stderr, "alert: %s\n", qPrintable(alert.title));
        return 0;
    });
    WBUserDefaults defaults(QDir::temp().filePath(QStringLiteral("kill-helper-defaults.plist")));
    defaults.setObject(QStringLiteral("selectedRecordingDeviceUID"), QStringLiteral("mic"));
    defaults.setObject(QStringLiteral("selectedPreviewDeviceUID"), QStringLiteral("None"));
    WBLv2EffectUnitFactory factory(22050);
    WBRecordingManager manager(WBPulseBackend::shared(), factory, defaults, QString());
    if (!manager.startNewRecordingToFilePath(QString::fromLocal8Bit(argv[1])))
        return 1;
    std::printf("recording\n");
    std::fflush(stdout);
    return application.exec();
}
