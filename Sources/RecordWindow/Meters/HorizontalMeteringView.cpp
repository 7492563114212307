/*
 * Hands MeteringView the horizontal orientation; measuring and drawing follow from it.
 */
#include "HorizontalMeteringView.h"

HorizontalMeteringView::HorizontalMeteringView(QWidget* parent)
    : MeteringView(WBMeterModel::Orientation::Horizontal, parent)
{
}
