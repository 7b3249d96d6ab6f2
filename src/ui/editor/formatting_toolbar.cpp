/*
 * Builds a row of buttons that pass formatting commands to a rich text editor and show the state
 * the editor reports back. A click calls the editor, whose signals lead to refresh(), which sets
 * the checked buttons again from the text under the cursor or selection. The editor therefore
 * holds the real state, and the buttons only mirror it. The editor must outlive the toolbar's use
 * of it, since the toolbar keeps a plain pointer.
 */
#include "ui/editor/formatting_toolbar.h"

#include "ui/editor/rich_text_editor.h"
#include "ui/icons.h"

#include <QColorDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QToolButton>

#include <optional>

FormattingToolbar::FormattingToolbar(RichTextEditor* editor, QWidget* parent)
    : QScrollArea(parent)
    , m_editor(editor) {
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto* row = new QWidget(this);
    row->setFocusPolicy(Qt::NoFocus);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(2);
    // The row and its layout must be in place before the first addButton call, which reaches both
    // through widget().
    setWidget(row);

    // The default chooser is a modal dialog. The colour button reads this member at the time of
    // the click, so a chooser set later through setColourChooser takes effect without
    // reconnecting.
    m_chooseColour = [this](const QColor& initial) {
        return QColorDialog::getColor(initial, this, QStringLiteral("Text color"),
                                      QColorDialog::ShowAlphaChannel);
    };

    // A click first flips a checkable button by itself; the refresh after the editor's command
    // then corrects it to what the text really has.
    QToolButton* bold = addButton(QStringLiteral("B"), QStringLiteral("Bold"), true, QKeySequence::Bold);
    QFont boldFont = bold->font();
    boldFont.setBold(true);
    bold->setFont(boldFont);
    connect(bold, &QToolButton::clicked, this, [this] { m_editor->toggleInline("bold"); });

    QToolButton* italic = addButton(QStringLiteral("I"), QStringLiteral("Italic"), true,
                                    QKeySequence::Italic);
    QFont italicFont = italic->font();
    italicFont.setItalic(true);
    italic->setFont(italicFont);
    connect(italic, &QToolButton::clicked, this, [this] { m_editor->toggleInline("italic"); });

    QToolButton* colour = addButton(QStringLiteral("A"), QStringLiteral("Text color"), false,
                                    QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    connect(colour, &QToolButton::clicked, this, [this] {
        const QColor chosen = m_chooseColour(m_editor->currentCharFormat().foreground().color());
        // A cancelled dialog gives an invalid colour and leaves the text as it was.
        if (chosen.isValid())
            m_editor->setColour(chosen);
    });

    auto* separator = new QFrame(row);
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Sunken);
    layout->addWidget(separator);

    struct ListButton {
        QString kind;
        QString name;
        QString label;                    // "1.": plain text, found in every font
        std::optional<icons::Glyph> glyph; // drawn instead of the label
        Qt::Key key;                       // with Ctrl+Shift
    };
    const ListButton lists[] = {
        {QStringLiteral("ordered"), QStringLiteral("Numbered list"), QStringLiteral("1."), {},
         Qt::Key_7},
        {QStringLiteral("bullet"), QStringLiteral("Bullet list"), {}, icons::Glyph::BulletList,
         Qt::Key_8},
        {QStringLiteral("check"), QStringLiteral("Check list"), {}, icons::Glyph::CheckList,
         Qt::Key_9},
    };
    for (const ListButton& entry : lists) {
        QToolButton* list = addButton(entry.label, entry.name, true,
                                      QKeySequence(Qt::CTRL | Qt::SHIFT | entry.key));
        if (entry.glyph)
            showGlyph(list, *entry.glyph);
        // The lambda needs its own copy, because the list array is gone once the constructor
        // returns.
        const QString kind = entry.kind;
        connect(list, &QToolButton::clicked, this, [this, kind] { m_editor->toggleList(kind); });
    }
    layout->addStretch(1);

    // Room for the horizontal scroll bar is kept even while it is hidden, so the buttons are not
    // covered when a narrow window makes it appear.
    setFixedHeight(row->sizeHint().height() + horizontalScrollBar()->sizeHint().height());
    connect(editor, &RichTextEditor::formatStateChanged, this, &FormattingToolbar::refresh);
    // The selection can change while the cursor's position stays the same, when only its anchor
    // moves.
    connect(editor, &QTextEdit::selectionChanged, this, &FormattingToolbar::refresh);
    refresh();
}

// The accessible name is also the key by which button() finds the button, so it must be unique in
// the row.
QToolButton* FormattingToolbar::addButton(const QString& label, const QString& name,
                                          bool checkable, const QKeySequence& keys) {
    auto* button = new QToolButton(widget());
    button->setText(label);
    button->setShortcut(keys);
    button->setToolTip(name);
    button->setAccessibleName(name);
    button->setCheckable(checkable);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRaise(true);
    widget()->layout()->addWidget(button);
    m_buttons.append(button);
    return button;
}

// The glyph in the button's text colour, following theme changes.
void FormattingToolbar::showGlyph(QToolButton* button, icons::Glyph glyph) {
    // The colour is read inside the callback, so each run uses the palette of that moment.
    icons::followPalette(button, [button, glyph] {
        button->setIcon(icons::icon(glyph, button->palette().color(QPalette::ButtonText)));
    });
}

// Gives null when no button has exactly this name.
QToolButton* FormattingToolbar::button(const QString& accessibleName) const {
    for (QToolButton* button : m_buttons) {
        if (button->accessibleName() == accessibleName)
            return button;
    }
    return nullptr;
}

// The names must match those passed to addButton, because the lookups are used without a null
// check. setChecked does not emit clicked, so updating the buttons does not send commands back to
// the editor.
void FormattingToolbar::refresh() {
    button(QStringLiteral("Bold"))->setChecked(m_editor->selectionHas("bold"));
    button(QStringLiteral("Italic"))->setChecked(m_editor->selectionHas("italic"));
    button(QStringLiteral("Numbered list"))
        ->setChecked(m_editor->currentLineIs(QStringLiteral("ordered")));
    button(QStringLiteral("Bullet list"))
        ->setChecked(m_editor->currentLineIs(QStringLiteral("bullet")));
    button(QStringLiteral("Check list"))
        ->setChecked(m_editor->currentLineIs(QStringLiteral("check")));
}
