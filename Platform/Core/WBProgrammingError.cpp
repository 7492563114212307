/*
 * Keeps the reason as UTF-8 in std::logic_error's message, from which reason() converts it back.
 */
#include "WBProgrammingError.h"

WBProgrammingError::WBProgrammingError(const QString& reason)
    : std::logic_error(reason.toStdString())
{
}

QString WBProgrammingError::reason() const
{
    return QString::fromStdString(what());
}

void WBAssert(bool condition, const QString& reason)
{
    if (!condition)
        throw WBProgrammingError(reason);
}
