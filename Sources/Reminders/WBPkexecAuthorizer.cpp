#include "WBPkexecAuthorizer.h"

#include "WBToolRunner.h"

WBAdminAuthorizer::Result WBPkexecAuthorizer::runWithAdminRights(const QString& program,
                                                                 const QStringList& arguments)
{
    const QStringList command =
        QStringList{QStringLiteral("--disable-internal-agent"), program} + arguments;
    QByteArray errorOutput;
    // The user takes the time they need to answer.
    const int status = mRunner.run(mPkexec, command, WBToolRunner::kNoTimeLimit, &errorOutput);
    const QString message = QString::fromLocal8Bit(errorOutput).trimmed();
    if (status == WBToolRunner::kNotStarted)
        return {Outcome::Unavailable, status, QStringLiteral("%1 cannot be started").arg(mPkexec)};
    if (status == kDismissedStatus)
        return {Outcome::Dismissed, status, message};
    // A refusal is the one failure pkexec reports as "Not authorized" (its words, never
    // translated); the others (no authority, no agent, an error) asked nobody.
    if (status == kFailedStatus)
        return {message.contains(QLatin1String("Not authorized")) ? Outcome::Denied
                                                                  : Outcome::Unavailable,
                status, message};
    return {Outcome::Ran, status, message};
}
