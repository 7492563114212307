#pragma once

#include <QString>

class QCoreApplication;

// The string table: user-visible texts are looked up under their English text.
QString WBLocalizedString(const char* key);

// Installs the translation of the user's language from the resources, when one is shipped.
void WBInstallTranslations(QCoreApplication& application);
