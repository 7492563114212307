/*
 * Picks the picture of an image-drawn control at the moment it is painted. setName() fills eight
 * images, four states in two tints, and image() chooses among them from the cell's state and two
 * flags that all sets share, the tint and the application's activation. The first set made once an
 * application object exists hooks the activation signal. From then on a change of activation sets
 * the flag first and then schedules repaints, so the paints that follow read the new value.
 */
#include "WBCellImageSet.h"

#include "WBImageCache.h"
#include "WBImageSetCell.h"

#include <QApplication>
#include <QStringList>
#include <QWidget>

namespace {

bool gActive = true;
bool gGraphite = false;

// The first image of the names that exists.
QImage firstImage(const QStringList& names)
{
    for (const QString& name : names) {
        const QImage image = WBImageCache::image(name);
        if (!image.isNull())
            return image;
    }
    return QImage();
}

// Tries the most specific name first. For "knob" pressed in the default tint the order is
// knob-P-b, knob-P, knob, so one plain knob file serves all eight images. The result is null only
// when none of the three exists.
QImage stateImage(const QString& n, const char* state, const char* tint)
{
    const QString s = QString::fromLatin1(state);
    return firstImage({n + s + QString::fromLatin1(tint), n + s, n});
}

} // namespace

WBCellImageSet::WBCellImageSet()
{
    initialize();
}

std::shared_ptr<WBCellImageSet> WBCellImageSet::imageSetWithName(const QString& name,
                                                                 WBImageSetCell* cell)
{
    auto set = std::make_shared<WBCellImageSet>();
    set->setName(name);
    set->setCell(cell);
    return set;
}

void WBCellImageSet::setName(const QString& name)
{
    mNormalImage = stateImage(name, "-N", "-b");
    mPressedImage = stateImage(name, "-P", "-b");
    mDisabledImage = stateImage(name, "-D", "-b");
    mInactiveImage = stateImage(name, "-I", "-b");
    mNormalGraphiteImage = stateImage(name, "-N", "-g");
    mPressedGraphiteImage = stateImage(name, "-P", "-g");
    mDisabledGraphiteImage = stateImage(name, "-D", "-g");
    mInactiveGraphiteImage = stateImage(name, "-I", "-g");
}

QImage WBCellImageSet::normalImage() const
{
    return isGraphiteTint() ? mNormalGraphiteImage : mNormalImage;
}

// A state with no picture borrows the normal one: if only name-N exists, the pressed image is null
// and normalImage() stands in.
QImage WBCellImageSet::p_stateImage(const QImage& plain, const QImage& graphite) const
{
    if (plain.isNull())
        return normalImage();
    return isGraphiteTint() ? graphite : plain;
}

QImage WBCellImageSet::pressedImage() const
{
    return p_stateImage(mPressedImage, mPressedGraphiteImage);
}

QImage WBCellImageSet::disabledImage() const
{
    return p_stateImage(mDisabledImage, mDisabledGraphiteImage);
}

QImage WBCellImageSet::inactiveImage() const
{
    return p_stateImage(mInactiveImage, mInactiveGraphiteImage);
}

QImage WBCellImageSet::image() const
{
    // The press is tested before the enabled state and the activation, so a held control looks
    // pressed even in an inactive application. A set without a cell falls through to the disabled
    // image.
    if (mCell && mCell->cellIsHighlighted())
        return pressedImage();
    if (mCell && mCell->cellIsEnabled())
        return gActive ? normalImage() : inactiveImage();
    return disabledImage();
}

bool WBCellImageSet::isGraphiteTint()
{
    return gGraphite;
}

void WBCellImageSet::setGraphiteTint(bool graphite)
{
    gGraphite = graphite;
}

bool WBCellImageSet::isApplicationActive()
{
    return gActive;
}

void WBCellImageSet::p_didBecomeActive()
{
    gActive = true;
    p_redrawWindows();
}

void WBCellImageSet::p_didResignActive()
{
    gActive = false;
    p_redrawWindows();
}

void WBCellImageSet::initialize()
{
    static bool initialized = false;
    // Without an application object there is nothing to connect to. The flag stays false then, so
    // a set made later tries again.
    if (initialized || !qApp)
        return;
    initialized = true;
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, qApp,
                     [](Qt::ApplicationState state) {
                         // Leaving the active state counts once: going from inactive on to hidden
                         // finds gActive already false and redraws nothing.
                         if (state == Qt::ApplicationActive)
                             p_didBecomeActive();
                         else if (gActive)
                             p_didResignActive();
                     });
}

void WBCellImageSet::p_redrawWindows()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        window->update();
        for (QWidget* child : window->findChildren<QWidget*>())
            child->update();
    }
}
