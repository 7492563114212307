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
        Ran,        // authorized; status holds the program's exit status
        Dismissed,  // the user dismissed the request
        Denied,     // the user was asked and is not authorized
        Unavailable // nobody could be asked (no authority, no agent, no way to ask) or an error
    };
    struct Result
    {
        Result() = default;
        Result(Outcome outcome, int status, QString message = {})
            : outcome(outcome), status(status), message(std::move(message))
        {
        }

        Outcome outcome = Outcome::Unavailable;
        int status = 0;
        // What the authorizer or the program said of its failure; empty when it said nothing.
        QString message;
    };

    virtual ~WBAdminAuthorizer() = default;

    // Blocks while the user is asked and the program runs.
    virtual Result runWithAdminRights(const QString& program, const QStringList& arguments) = 0;
};
