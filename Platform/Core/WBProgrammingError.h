#pragma once

#include <QString>
#include <stdexcept>

// Raised by assertions that guard against programming errors.
class WBProgrammingError : public std::logic_error
{
public:
    explicit WBProgrammingError(const QString& reason);
    QString reason() const;
};

// Throws a WBProgrammingError with the reason when the condition does not hold.
void WBAssert(bool condition, const QString& reason);
