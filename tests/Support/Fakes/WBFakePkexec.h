#pragma once

#include <QString>

// A stand-in for polkit's pkexec that answers as the real one does (pkexec(1) and its source):
// run authorized, it starts the program with PKEXEC_UID set and ends with the program's status;
// otherwise it says on its error output what the real one says and ends with 126 (the user
// dismissed the request) or 127 (every other failure). A program path that does not exist is
// refused first, as the real one refuses it.
namespace WBFakePkexec {

enum class Answer
{
    Authorized,
    Dismissed,
    NotAuthorized, // the user was asked and is not authorized
    NoAuthority,   // no system bus or polkit daemon to ask
    NoAgent,       // no authentication agent in the session
};

// Writes the stand-in as an executable script at the path.
bool write(const QString& path, Answer answer);

} // namespace WBFakePkexec
