/*
 * Writes a shell script that plays pkexec. write() joins a common beginning, which skips an option
 * and refuses a missing program, with the ending that answerText() gives, so the answer is fixed
 * once the script is written.
 */
#include "WBFakePkexec.h"

#include <QFile>

namespace WBFakePkexec {

namespace {

// What pkexec does for each answer, once it has found the program.
QByteArray answerText(Answer answer)
{
    switch (answer) {
    case Answer::Authorized:
        // The program runs as the calling user, and exec makes its exit status that of the script.
        return "PKEXEC_UID=$(id -u) exec \"$@\"\n";
    case Answer::Dismissed:
        return "echo 'Error executing command as another user: Request dismissed' >&2\n"
               "exit 126\n";
    case Answer::NotAuthorized:
        return "printf 'Error executing command as another user: Not authorized\\n\\n"
               "This incident has been reported.\\n' >&2\n"
               "exit 127\n";
    case Answer::NoAuthority:
        return "echo 'Error getting authority: Error initializing authority: Could not connect: "
               "No such file or directory' >&2\n"
               "exit 127\n";
    case Answer::NoAgent:
        return "echo 'Error executing command as another user: No authentication agent "
               "found.' >&2\n"
               "exit 127\n";
    }
    return "exit 127\n";
}

} // namespace

bool write(const QString& path, Answer answer)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // The option is shifted away before $1 is taken as the program; without arguments the script
    // ends with 127.
    const QByteArray script = "#!/bin/sh\n"
                              "[ \"$1\" = --disable-internal-agent ] && shift\n"
                              "if [ ! -e \"$1\" ]; then\n"
                              "  echo \"Error accessing $1: No such file or directory\" >&2\n"
                              "  exit 127\n"
                              "fi\n" +
                              answerText(answer);
    // A short write counts as failure, and the script is made executable (0755) only after a full
    // one.
    return file.write(script) == script.size() &&
           file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                               QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                               QFile::ExeOther);
}

} // namespace WBFakePkexec
