#pragma once

#include "MeteringView.h"

// Level meters lying across, stacked bottom to top, the clip indicator at the right end.
class HorizontalMeteringView : public MeteringView
{
    Q_OBJECT

public:
    explicit HorizontalMeteringView(QWidget* parent = nullptr);
};
