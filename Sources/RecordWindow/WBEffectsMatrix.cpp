/*
 * Lays effect cells out in a grid and lets an exclusive button group keep at most one checked.
 * User clicks come out as cellActivated, whereas selectCellWithTag changes the selection without
 * that signal, because setChecked() does not raise idClicked. No cell is checked at first.
 */
#include "WBEffectsMatrix.h"

#include <QButtonGroup>
#include <QGridLayout>

WBEffectsMatrix::WBEffectsMatrix(const QList<Effect>& effects, int columns, QWidget* parent)
    : QWidget(parent), mGroup(new QButtonGroup(this))
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 8, 6, 10);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(6);
    mGroup->setExclusive(true);
    for (const Effect& effect : effects) {
        auto* cell = new WBEffectCell(effect.tag, effect.title, this);
        cell->setObjectName(QStringLiteral("effectCell%1").arg(effect.tag));
        const int index = int(mCells.size());
        // Fills row by row: with 3 columns, index 7 goes to row 2, column 1. columns must be at
        // least 1, as it is a divisor.
        grid->addWidget(cell, index / columns, index % columns);
        mGroup->addButton(cell, effect.tag);
        mCells.append(cell);
    }
    connect(mGroup, &QButtonGroup::idClicked, this, &WBEffectsMatrix::cellActivated);
}

WBEffectCell* WBEffectsMatrix::cellWithTag(int tag) const
{
    for (WBEffectCell* cell : mCells)
        if (cell->tag() == tag)
            return cell;
    return nullptr;
}

WBEffectCell* WBEffectsMatrix::selectedCell() const
{
    return qobject_cast<WBEffectCell*>(mGroup->checkedButton());
}

int WBEffectsMatrix::selectedTag() const
{
    const WBEffectCell* cell = selectedCell();
    // Also -1 when the "No Effect" cell is selected; selectedCell() tells the two cases apart.
    return cell ? cell->tag() : -1;
}

bool WBEffectsMatrix::selectCellWithTag(int tag)
{
    WBEffectCell* cell = cellWithTag(tag);
    if (!cell)
        return false;
    // Fetched before the new cell is checked, since afterwards the group reports the new one.
    if (WBEffectCell* old = selectedCell())
        old->update();
    cell->setChecked(true);
    cell->update();
    return true;
}

void WBEffectsMatrix::setRecordingSource(WBEffectCell::RecordingSource source)
{
    for (WBEffectCell* cell : mCells)
        cell->setRecordingSource(source);
}

void WBEffectsMatrix::redrawSelectedCell()
{
    // Each such repaint also moves the dashes one step while recording, so calling this regularly
    // animates the border.
    if (WBEffectCell* cell = selectedCell())
        cell->update();
}
