#pragma once

#include "ui/icons.h"

#include <QColor>
#include <QScrollArea>
#include <functional>

class QToolButton;
class RichTextEditor;

// One row of formatting buttons for a RichTextEditor: bold, italic, text colour | numbered list,
// bullet list, check list. It scrolls sideways when narrow and never takes the keyboard focus,
// so the selection survives a click.
class FormattingToolbar : public QScrollArea {
    Q_OBJECT
public:
    // Asks the user for a colour; an invalid colour means "cancelled".
    using ColourChooser = std::function<QColor(const QColor& initial)>;

    explicit FormattingToolbar(RichTextEditor* editor, QWidget* parent = nullptr);

    void setColourChooser(ColourChooser chooser) { m_chooseColour = std::move(chooser); }
    QToolButton* button(const QString& accessibleName) const;

private:
    // The buttons never take the focus (the selection they act on stays in the editor); their
    // `keys` are the keyboard's way to them.
    QToolButton* addButton(const QString& label, const QString& name, bool checkable,
                           const QKeySequence& keys);
    static void showGlyph(QToolButton* button, icons::Glyph glyph);
    void refresh();

    RichTextEditor* m_editor;
    ColourChooser m_chooseColour;
    QList<QToolButton*> m_buttons;
};
