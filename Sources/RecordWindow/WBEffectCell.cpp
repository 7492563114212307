/*
 * Paints an effect button and moves the dashed border of the one being recorded. Each paint asks
 * the recording source for the current state, picks the body shade from it, then draws border,
 * picture and title in that order. The dash phase is shared by the cells and advances inside the
 * paint itself, so the border moves only as fast as something else requests redraws. Cells are
 * enabled only while the application is active.
 */
#include "WBEffectCell.h"

#include "WBBezierPathAdditions.h"
#include "WBImageCache.h"
#include "WBReadableColors.h"

#include <QGuiApplication>
#include <QPainter>

namespace {
// Runs 0, -1, -2, -3, -4 and back to 0.
float gPhase = 0.0f;
constexpr float kDashLength = 3.0f;
constexpr float kGapLength = 2.0f;
constexpr qreal kBorderWidth = 2.0;
} // namespace

WBEffectCell::WBEffectCell(int tag, const QString& title, QWidget* parent)
    : QAbstractButton(parent), mTag(tag)
{
    setText(title);
    setCheckable(true);
    setFocusPolicy(Qt::NoFocus);
    QFont font = this->font();
    font.setPixelSize(11);
    setFont(font);
    // The signal below reports changes only, so the state at construction has to be read here.
    setEnabled(QGuiApplication::applicationState() == Qt::ApplicationActive);
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            &WBEffectCell::applicationStateChanged);
}

float WBEffectCell::phase()
{
    return gPhase;
}

void WBEffectCell::setPhase(float phase)
{
    gPhase = phase;
}

// Returns white level, then alpha. Over black the two multiply: a selected cell shows as about
// 0.17 grey, and as about 0.35 while recording.
std::pair<float, float> WBEffectCell::bodyShade(bool selected, bool recording)
{
    if (!selected)
        return {0.0f, 0.2f};
    return recording ? std::pair{0.4f, 0.87f} : std::pair{0.2f, 0.87f};
}

void WBEffectCell::applicationStateChanged(Qt::ApplicationState state)
{
    setEnabled(state == Qt::ApplicationActive);
}

void WBEffectCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A cell without a source counts as not recording.
    const RecordingState state = mRecordingSource ? mRecordingSource() : RecordingState{};
    const bool selected = isChecked();

    // Leaves 4 pixels free on each side, so neighbours in a grid without horizontal spacing stand
    // 8 apart.
    const QRectF body(4, 0, width() - 8, height());
    const auto [white, alpha] = bodyShade(selected, state.recording);
    painter.fillPath(WBBezierPathAdditions::bezierPathWithRoundedRectCornerRadius(body, 10),
                     QColor::fromRgbF(white, white, white, alpha));

    if (selected && state.recording) {
        // The inset of 1 is half the border width, which keeps the whole stroke inside the body.
        const QPainterPath border = WBBezierPathAdditions::bezierPathWithRoundedRectCornerRadius(
            body.adjusted(1, 1, -1, -1), 10);
        painter.strokePath(border, QPen(QColor::fromRgbF(0, 0.7f, 1.0f, 0.5f), kBorderWidth,
                                        Qt::SolidLine, Qt::FlatCap));
        // Qt counts dashes in pen widths.
        QPen dashes(QColor::fromRgbF(1, 1, 1, 0.6f), kBorderWidth, Qt::CustomDashLine, Qt::FlatCap);
        // In pen widths of 2, the dash of 3 becomes 1.5 and the gap of 2 becomes 1; the offset is
        // divided the same way.
        dashes.setDashPattern({kDashLength / kBorderWidth, kGapLength / kBorderWidth});
        dashes.setDashOffset(gPhase / kBorderWidth);
        painter.strokePath(border, dashes);
        // While paused the phase is left alone, so redraws show the dashes standing still.
        if (!state.paused) {
            gPhase -= 1.0f;
            // Dash and gap together make a period of 5, so going from -5 to 0 gives the same
            // picture and no visible jump.
            if (gPhase <= -(kDashLength + kGapLength))
                gPhase = 0.0f;
        }
    }

    // The effect's picture above its title, when there is one.
    const QImage picture = WBImageCache::image(mTag < 0 ? QStringLiteral("effect_none")
                                                        : QStringLiteral("effect_%1").arg(mTag));
    QRect titleRect = rect().translated(0, 3);
    // Set after the body and border are painted, so a disabled cell dims only its picture and
    // title.
    painter.setOpacity(isEnabled() ? 1.0 : 0.55);
    if (!picture.isNull()) {
        const int lineHeight = fontMetrics().height();
        // Centres picture, gap of 4 and title line as one block. In a cell 60 high with a picture
        // of 32 and a line of 14, top is 5 and the title starts at 44.
        const int top = (height() - picture.height() - 4 - lineHeight) / 2;
        painter.drawImage(QPoint((width() - picture.width()) / 2, top), picture);
        titleRect = QRect(0, top + picture.height() + 4 + 3, width(), lineHeight);
    }
    // The title reads on the body as it shows over the drawer's near-black: the lighter body of
    // the effect that records takes a lighter title.
    const QColor shown = QColor::fromRgbF(white * alpha, white * alpha, white * alpha);
    painter.setPen(WBReadableColors::textOn(QColor::fromRgbF(0.8f, 0.8f, 0.8f), shown,
                                            WBReadableColors::kSelectionContrast));
    painter.drawText(titleRect, Qt::AlignCenter | Qt::TextWordWrap, text());
}
