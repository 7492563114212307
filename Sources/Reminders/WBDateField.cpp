/*
 * Passes a typed digit to QDateTimeEdit and, if the text stays the same, selects the current
 * section and passes the key once more.
 */
#include "WBDateField.h"

#include <QKeyEvent>
#include <QLineEdit>

void WBDateField::keyPressEvent(QKeyEvent* event)
{
    const bool digit = event->text().size() == 1 && event->text().at(0).isDigit() &&
                       !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    // A digit typed over a selection already replaces it, so one pass is enough.
    if (!digit || lineEdit()->hasSelectedText()) {
        QDateTimeEdit::keyPressEvent(event);
        return;
    }
    const QString before = text();
    QDateTimeEdit::keyPressEvent(event);
    if (text() != before)
        return;
    // Refused where the cursor stands: the digit begins the section anew.
    setSelectedSection(currentSection());
    QDateTimeEdit::keyPressEvent(event);
}
