#pragma once

#include <QFont>
#include <QRect>
#include <QString>

class QPainter;

// The look of the fired-reminders window's Snooze button: three slices of
// "firedReminderButton_n" ("_p" while pressed), a white arrow at the right and its title in
// small bold white letters.
class WBFiredReminderButtonCell
{
public:
    explicit WBFiredReminderButtonCell(const QString& title = QString());

    QString title() const { return mTitle; }
    void setTitle(const QString& title) { mTitle = title; }
    static QFont titleFont();
    // The title's width and the room for the caps and the arrow.
    int preferredWidth() const;
    void drawWithFrame(QPainter* painter, const QRect& frame, bool highlighted) const;

private:
    QString mTitle;
};
