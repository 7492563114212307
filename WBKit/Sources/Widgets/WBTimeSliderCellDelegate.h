#pragma once

#include <QPointF>

class WBTimeSliderCell;

// Receiver of a time slider's drag messages. Each message is optional: a slider sends only the
// messages named by implementedTimeSliderCellMessages(), except that a movie slider sends
// timeSliderCellGotoSecond on every drag step without asking.
class WBTimeSliderCellDelegate
{
public:
    enum Message
    {
        StartTrackingAt = 0x1,
        GotoSecond = 0x2,
        StopTrackingAt = 0x4,
    };

    virtual ~WBTimeSliderCellDelegate() = default;

    // The Message values this delegate implements, or-ed together.
    virtual int implementedTimeSliderCellMessages() const = 0;

    virtual void timeSliderCellStartTrackingAt(WBTimeSliderCell* cell, QPointF point);
    virtual void timeSliderCellGotoSecond(WBTimeSliderCell* cell, double second);
    virtual void timeSliderCellStopTrackingAt(WBTimeSliderCell* cell, QPointF point);
};
