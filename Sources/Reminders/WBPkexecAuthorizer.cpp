#include "WBPkexecAuthorizer.h"

#include "WBToolRunner.h"

WBAdminAuthorizer::Result WBPkexecAuthorizer::runWithAdminRights(const QString& program,
                                                                 const QStringList& arguments)
{
    const QStringList command =
        QStringList{QStringLiteral("--disable-internal-agent"), program} + arguments;
    // The user takes the time they need to answer.
    const int status = mRunner.run(mPkexec, command, WBToolRunner::kNoTimeLimit);
    if (status == kDismissedStatus)
        return {Outcome::Dismissed, status};
    if (status == kDeniedStatus || status == WBToolRunner::kNotStarted)
        return {Outcome::Denied, status};
    return {Outcome::Ran, status};
}
