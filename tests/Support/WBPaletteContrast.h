#pragma once

#include "WBContrast.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QBrush>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTextBrowser>
#include <QWidget>

// The text colours of a window's palettes that do not reach text's 4.5:1 on what the text is
// drawn on, as the style draws its controls: labels on the window, buttons' titles on their
// face, fields', text areas' and lists' text (a field's placeholder, a browser's links) on
// their base, and where text is selected (fields, lists, a pop-up's rows, drawn as a menu's)
// the selected text on the selection; in the active and inactive colour groups of every
// enabled widget (disabled text is exempt). A background that is a picture or see-through, and
// a label over a widget that paints its own ground, are left to the pixels' measure
// (WBUnreadableDrawnLabels). Each entry reads "<class> <name>: <text> on <background> <ratio>".
inline QStringList WBUnreadableTextColours(QWidget* window)
{
    struct Pair
    {
        QPalette::ColorRole text;
        QPalette::ColorRole background;
        const char* name;
    };
    const Pair label{QPalette::WindowText, QPalette::Window, "window text on window"};
    const Pair button{QPalette::ButtonText, QPalette::Button, "button text on button"};
    const Pair field{QPalette::Text, QPalette::Base, "text on base"};
    const Pair placeholder{QPalette::PlaceholderText, QPalette::Base, "placeholder on base"};
    const Pair selection{QPalette::HighlightedText, QPalette::Highlight, "selected text"};
    const Pair link{QPalette::Link, QPalette::Base, "link on base"};
    QStringList problems;
    const auto checkPalette = [&](const QWidget* widget, const QPalette& palette,
                                  const QList<Pair>& pairs) {
        if (!widget->isEnabled())
            return;
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            for (const Pair& pair : pairs) {
                // A picture or a see-through background: what the text is drawn on is measured
                // on the window's pixels.
                const QBrush& ground = palette.brush(group, pair.background);
                if (ground.style() != Qt::SolidPattern || !ground.isOpaque())
                    continue;
                const QColor background = ground.color();
                QColor text = palette.color(group, pair.text);
                // A see-through text colour is what it makes of its background.
                const double alpha = text.alphaF();
                text = QColor::fromRgbF(
                    float(background.redF() + (text.redF() - background.redF()) * alpha),
                    float(background.greenF() + (text.greenF() - background.greenF()) * alpha),
                    float(background.blueF() + (text.blueF() - background.blueF()) * alpha));
                const double ratio = WBContrast(text.rgb(), background.rgb());
                if (ratio < 4.5)
                    problems << QStringLiteral("%1 %2: %3 %4")
                                    .arg(QString::fromLatin1(widget->metaObject()->className()),
                                         widget->objectName(), QString::fromLatin1(pair.name),
                                         QString::number(ratio, 'f', 2));
            }
    };
    const auto check = [&](const QWidget* widget, const QList<Pair>& pairs) {
        checkPalette(widget, widget->palette(), pairs);
    };
    // A label shows what is under it: the palette's window colour only where that is what the
    // widget under it fills its ground with, not where it paints its own (a picture).
    const auto onItsPalettesWindow = [](const QWidget* label) {
        const QWidget* ground = label;
        while (!ground->autoFillBackground() && !ground->isWindow() && ground->parentWidget())
            ground = ground->parentWidget();
        return !ground->testAttribute(Qt::WA_OpaquePaintEvent);
    };
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* widget : widgets) {
        if (qobject_cast<QLabel*>(widget)) {
            if (onItsPalettesWindow(widget))
                check(widget, {label});
        } else if (qobject_cast<QAbstractButton*>(widget))
            check(widget, {button});
        else if (auto* line = qobject_cast<QLineEdit*>(widget))
            check(widget, line->placeholderText().isEmpty()
                              ? QList<Pair>{field, selection}
                              : QList<Pair>{field, placeholder, selection});
        else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            check(widget, {button});
            // A pop-up's rows are drawn as a menu's: the colours the list sets, the menus'
            // for the others.
            checkPalette(combo->view(),
                         combo->view()->palette().resolve(QApplication::palette("QMenu")),
                         {field, selection});
        } else if (auto* text = qobject_cast<QTextEdit*>(widget)) {
            QList<Pair> pairs{field, selection};
            if (!text->placeholderText().isEmpty())
                pairs << placeholder;
            if (qobject_cast<QTextBrowser*>(widget))
                pairs << link;
            check(widget, pairs);
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
            check(widget, plain->placeholderText().isEmpty()
                              ? QList<Pair>{field, selection}
                              : QList<Pair>{field, placeholder, selection});
        else if (qobject_cast<QAbstractItemView*>(widget))
            check(widget, {field, selection});
        else if (widget == window)
            check(widget, {label});
    }
    return problems;
}

// The labels of a shown window whose text, as drawn, does not reach 4.5:1 on the pixels around
// it: for labels over a picture or a painted surface, whose palette does not say what they are
// drawn on. Disabled labels are exempt. Each entry reads "<name> "<text>": <ratio>".
inline QStringList WBUnreadableDrawnLabels(QWidget* window)
{
    const QImage picture = window->grab().toImage();
    QStringList problems;
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(window) || !label->isEnabled() || label->text().isEmpty())
            continue;
        const double ratio =
            WBTextContrast(picture, QRect(label->mapTo(window, QPoint(0, 0)), label->size()));
        if (ratio < 4.5)
            problems << QStringLiteral("%1 \"%2\": %3")
                            .arg(label->objectName(), label->text(),
                                 QString::number(ratio, 'f', 2));
    }
    return problems;
}
