#pragma once

#include <QDateTimeEdit>

// The reminder sheet's date and time field: a digit typed where the focused section cannot
// take it (a full "22" of the hour, the cursor placed by a click) types over that section, as
// in any date field, instead of being dropped.
class WBDateField : public QDateTimeEdit
{
    Q_OBJECT

public:
    using QDateTimeEdit::QDateTimeEdit;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
