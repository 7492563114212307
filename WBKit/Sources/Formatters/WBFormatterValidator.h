#pragma once

#include <QValidator>

class WBFormatter;

// Lets a line edit take only text its formatter can read; fixup shows the value as the
// formatter writes it. The formatter must outlive the validator.
class WBFormatterValidator : public QValidator
{
    Q_OBJECT

public:
    explicit WBFormatterValidator(const WBFormatter& formatter, QObject* parent = nullptr);

    State validate(QString& input, int& position) const override;
    void fixup(QString& input) const override;

private:
    const WBFormatter& mFormatter;
};
