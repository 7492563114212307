#pragma once

#include "WBEffectCell.h"

#include <QList>
#include <QWidget>

class QButtonGroup;

// The grid of effect cells, one per effect, each tagged with its effect index; one cell at a
// time is selected.
class WBEffectsMatrix : public QWidget
{
    Q_OBJECT

public:
    struct Effect
    {
        int tag;
        QString title;
    };

    WBEffectsMatrix(const QList<Effect>& effects, int columns, QWidget* parent = nullptr);

    const QList<WBEffectCell*>& cells() const { return mCells; }
    WBEffectCell* cellWithTag(int tag) const;
    WBEffectCell* selectedCell() const;
    // The tag of the selected cell; nothing selected counts as no effect (-1).
    int selectedTag() const;
    // Selects the cell with the tag; false when there is none.
    bool selectCellWithTag(int tag);
    void setRecordingSource(WBEffectCell::RecordingSource source);
    // Redraws the selected cell only.
    void redrawSelectedCell();

signals:
    // The user chose a cell.
    void cellActivated(int tag);

private:
    QList<WBEffectCell*> mCells;
    QButtonGroup* mGroup;
};
