/*
 * Looks texts up through Qt's translators under the single context "Localizable"; until a
 * translator is installed, a lookup gives the key itself.
 */
#include "WBLocalizedString.h"

#include "WBResources.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QTranslator>

QString WBLocalizedString(const char* key)
{
    return QCoreApplication::translate("Localizable", key);
}

void WBInstallTranslations(QCoreApplication& application)
{
    // "de_AT" becomes "de", which leads to translations/warblet_de.qm.
    const QString language = QLocale().name().section(QLatin1Char('_'), 0, 0);
    const QString file =
        WBResources::path(QStringLiteral("translations/warblet_%1.qm").arg(language));
    if (file.isEmpty())
        return;
    auto* translator = new QTranslator(&application);
    if (translator->load(file))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}
