#pragma once

#include <QString>
#include <QStringList>

// Runs a program with administrator rights once the user has authorized it. Tests give their
// own.
class WBAdminAuthorizer
{
public:
    enum class Outcome
    {
        Ran,       // authorized; status holds the program's exit status
        Dismissed, // the user dismissed the request
        Denied     // not authorized, no way to ask, or an error
    };
    struct Result
    {
        Outcome outcome = Outcome::Denied;
        int status = 0;
    };

    virtual ~WBAdminAuthorizer() = default;

    // Blocks while the user is asked and the program runs.
    virtual Result runWithAdminRights(const QString& program, const QStringList& arguments) = 0;
};
