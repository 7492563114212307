#pragma once

// What an image set asks of the control whose state chooses its image.
class WBImageSetCell
{
public:
    virtual ~WBImageSetCell() = default;
    virtual bool cellIsHighlighted() const = 0;
    virtual bool cellIsEnabled() const = 0;
};
