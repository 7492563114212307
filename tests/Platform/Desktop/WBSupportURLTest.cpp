/*
 * Checks that a support link yields a recipient only for the one known mailbox, and that the
 * desktop entry directs such links to the program. A table feeds URLs to recipientForURL and
 * compares the address it gives, while the other tests tie the scheme and address constants to the
 * same function and to the installed entry.
 */
#include "WBSupportURL.h"
#include "WBDesktopConstants.h"
#include "WBResources.h"

#include <QSettings>

#include <gtest/gtest.h>

struct SupportCase
{
    const char* url;
    const char* recipient; // empty: ignored
};

class WBSupportURLTable : public testing::TestWithParam<SupportCase>
{
};

TEST_P(WBSupportURLTable, OnlyTheMakersMailboxIsAddressed)
{
    EXPECT_EQ(WBSupportURL::recipientForURL(QString::fromUtf8(GetParam().url)),
              QString::fromUtf8(GetParam().recipient))
        << GetParam().url;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WBSupportURLTable,
    testing::Values(SupportCase{"warblet-support://support@warblet.org", "support@warblet.org"},
                    SupportCase{"WARBLET-SUPPORT://Support@Warblet.ORG", "support@warblet.org"},
                    SupportCase{"warblet-support://support@warblet.org/ignored?x=1",
                                "support@warblet.org"},
                    SupportCase{"warblet-support://attacker@evil.example", ""},
                    SupportCase{"warblet-support://support@warblet.org.evil.example", ""},
                    SupportCase{"warblet-support://support%40warblet.org@evil.example", ""},
                    SupportCase{"warblet-support://warblet.org", ""},
                    SupportCase{"warblet-support:support@warblet.org", ""},
                    SupportCase{"mailto:support@warblet.org", ""},
                    SupportCase{"https://support@warblet.org", ""},
                    SupportCase{"not a url at all", ""}, SupportCase{"", ""}));

TEST(WBSupportURL, TheConstantIsTheAddressTheSchemeGives)
{
    // Built from the constants, so a change to just one of the scheme, the address or the parser
    // shows up here.
    const QString url = QStringLiteral("%1://%2").arg(QLatin1String(kWBSupportURLScheme),
                                                      QLatin1String(kWBSupportEmail));
    EXPECT_EQ(WBSupportURL::recipientForURL(url), QLatin1String(kWBSupportEmail));
}

TEST(WBSupportURL, TheDesktopEntryHandsTheSchemeToTheProgram)
{
    // A desktop entry has the group and key layout of an INI file, so QSettings can read it.
    QSettings entry(WBResources::path(QStringLiteral("org.warblet.Warblet.desktop")),
                    QSettings::IniFormat);
    entry.beginGroup(QStringLiteral("Desktop Entry"));
    EXPECT_TRUE(
        entry.value(QStringLiteral("MimeType"))
            .toString()
            .split(QLatin1Char(';'))
            .contains(
                QStringLiteral("x-scheme-handler/%1").arg(QLatin1String(kWBSupportURLScheme))));
    // %u stands for a single URL, which the desktop puts on the command line when it starts the
    // program.
    EXPECT_EQ(entry.value(QStringLiteral("Exec")).toString(), QStringLiteral("warblet %u"));
}
