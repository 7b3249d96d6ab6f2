/*
 * Copies, cuts and pastes plain text between the clipboard and the editor, using the caller's
 * selection or else the editor's own. Copy and cut first reduce it to a start and a length, and do
 * nothing when it is invalid or collapsed. Paste needs no selected text: a collapsed or invalid
 * selection gives it a place to insert.
 */
#include "platform/clipboard.h"
#include "platform/console.h"
#include "ui/brief_messages.h"
#include "ui/editor_screen/editor_screen.h"

#include <exception>

namespace {

// Start and length of a usable selection, or nothing when it is missing or collapsed.
std::optional<std::pair<int, int>> selectedRange(const RichTextEditor::Selection& selection) {
    if (!selection.isValid() || selection.isCollapsed())
        return std::nullopt;
    // A selection from 3 to 8 gives (3, 5), the start and length that plainText and replaceRange
    // take.
    return std::make_pair(selection.start(), selection.end() - selection.start());
}

} // namespace

void EditorScreen::_safeCopyToClipboard(std::optional<Selection> selection) {
    const auto range = selectedRange(selection.value_or(m_editor->selection()));
    if (!range)
        return;
    m_clipboard.setPlainText(m_editor->plainText(range->first, range->second));
    m_briefMessages.showMessage(QStringLiteral("Copied to clipboard"), BriefTone::Plain, 1000);
}

void EditorScreen::_safeCutToClipboard(std::optional<Selection> selection) {
    const auto range = selectedRange(selection.value_or(m_editor->selection()));
    if (!range)
        return;
    // Copied before the removal, because afterwards the same range would cover other text.
    m_clipboard.setPlainText(m_editor->plainText(range->first, range->second));
    m_editor->replaceRange(range->first, range->second, QString());
    m_editor->setSelection(range->first, range->first);
}

void EditorScreen::_safePasteFromClipboard(std::optional<Selection> selection) {
    try {
        const Selection target = selection.value_or(m_editor->selection());
        int start = 0;
        int length = 0;
        // Here the length stays 0, so nothing is replaced: a document of length 12 gives start 11,
        // and an empty one stays at 0.
        if (!target.isValid()) {
            // Just before the document's final line break.
            start = std::max(m_editor->richDocument().length() - 1, 0);
        } else {
            start = target.start();
            length = target.end() - target.start();
        }
        const std::optional<QString> text = m_clipboard.plainText();
        if (!text || text->isEmpty()) {
            m_briefMessages.showMessage(
                QStringLiteral("Clipboard is empty or contains unsupported content."),
                BriefTone::Plain, 2000);
            return;
        }
        const int after = m_editor->replaceRange(start, length, *text);
        m_editor->setSelection(after, after);
        m_editor->setFocus();
    } catch (const std::exception& error) {
        console::printLine(QStringLiteral("Paste error: ") + QString::fromUtf8(error.what()));
    }
}
