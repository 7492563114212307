/*
 * Empty bodies let a receiver override just the messages it wants, leaving the others without
 * effect.
 */
#include "WBTimeSliderCellDelegate.h"

void WBTimeSliderCellDelegate::timeSliderCellStartTrackingAt(WBTimeSliderCell*, QPointF) {}

void WBTimeSliderCellDelegate::timeSliderCellGotoSecond(WBTimeSliderCell*, double) {}

void WBTimeSliderCellDelegate::timeSliderCellStopTrackingAt(WBTimeSliderCell*, QPointF) {}
