#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>

class QPainter;

// The note-count badge of a folder row: a three-slice picture behind a centred bold number.
class WBFolderCountTextFieldCell
{
public:
    WBFolderCountTextFieldCell();

    void setBackgroundImage(const QImage& image) { mBackgroundImage = image; }
    void setAlpha(float alpha) { mAlpha = alpha; }
    float alpha() const { return mAlpha; }
    void setText(const QString& text) { mText = text; }
    QString text() const { return mText; }
    void setTextColor(const QColor& color) { mTextColor = color; }
    QColor textColor() const { return mTextColor; }
    QFont font() const { return mFont; }

    // The badge's width for its text: the text's width raised to a whole number, plus 14.
    double widthForText() const;
    void drawWithFrame(QPainter& painter, const QRectF& frame) const;

private:
    QImage mBackgroundImage;
    float mAlpha = 1.0f;
    QString mText;
    QColor mTextColor = Qt::white;
    QFont mFont;
};
