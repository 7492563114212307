#pragma once

#include "WBAdminAuthorizer.h"

class WBToolRunner;

// Authorizes through polkit's pkexec, which asks the desktop's authentication agent (never a
// prompt on the terminal) and runs the program as root with PKEXEC_UID naming the user.
//
// pkexec answers 126 when the user dismissed its request and 127 for every other failure:
// not authorized, no authority or agent to ask, or an error. Only what it says on its error
// output tells a refusal from the rest.
class WBPkexecAuthorizer : public WBAdminAuthorizer
{
public:
    static constexpr const char* kPkexec = "/usr/bin/pkexec";
    // pkexec's own exit statuses.
    static constexpr int kDismissedStatus = 126;
    static constexpr int kFailedStatus = 127;

    explicit WBPkexecAuthorizer(WBToolRunner& runner, QString pkexec = QString::fromLatin1(kPkexec))
        : mRunner(runner), mPkexec(std::move(pkexec))
    {
    }

    Result runWithAdminRights(const QString& program, const QStringList& arguments) override;

private:
    WBToolRunner& mRunner;
    QString mPkexec;
};
