#pragma once

#include <QImage>
#include <QString>

#include <memory>

class WBImageSetCell;

// The images of an image-drawn control for each state (normal, pressed, disabled, inactive
// application), in the default and the graphite tint, found by a base name and state suffixes;
// image() picks the one that fits the cell's state, the tint and the application's activation.
class WBCellImageSet
{
public:
    WBCellImageSet();

    static std::shared_ptr<WBCellImageSet> imageSetWithName(const QString& name,
                                                            WBImageSetCell* cell);

    // Loads the eight images of the base name from the named-image cache.
    void setName(const QString& name);

    // Width of the fixed end pieces of a three-slice image; 0 stretches the whole image.
    float capWidth() const { return mCapWidth; }
    void setCapWidth(float width) { mCapWidth = width; }
    // Free space kept at both ends of a slider's travel.
    float margin() const { return mMargin; }
    void setMargin(float margin) { mMargin = margin; }
    // Not owned.
    WBImageSetCell* cell() const { return mCell; }
    void setCell(WBImageSetCell* cell) { mCell = cell; }

    QImage normalImage() const;
    QImage pressedImage() const;
    QImage disabledImage() const;
    QImage inactiveImage() const;
    // The image for the cell's current state.
    QImage image() const;

    // The control tint; this desktop has none, so it is the default tint unless set.
    static bool isGraphiteTint();
    static void setGraphiteTint(bool graphite);
    // Follows the application's activation; each change redraws every visible window.
    static bool isApplicationActive();
    static void p_didBecomeActive();
    static void p_didResignActive();

private:
    static void initialize();
    static void p_redrawWindows();
    QImage p_stateImage(const QImage& plain, const QImage& graphite) const;

    QImage mNormalImage;
    QImage mPressedImage;
    QImage mDisabledImage;
    QImage mInactiveImage;
    QImage mNormalGraphiteImage;
    QImage mPressedGraphiteImage;
    QImage mDisabledGraphiteImage;
    QImage mInactiveGraphiteImage;
    float mCapWidth = 0.0f;
    float mMargin = 0.0f;
    WBImageSetCell* mCell = nullptr;
};
