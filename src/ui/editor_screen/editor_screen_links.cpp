#include "ui/editor_screen/editor_screen.h"
#include "ui/editor_screen/linked_entry_dialog.h"

#include <QPointer>

QCoro::Task<> EditorScreen::_showAddLinkDialog() {
    const Selection selected = m_editor->selection();
    QString selectedText;
    if (selected.isValid() && !selected.isCollapsed())
        selectedText = m_editor->plainText(selected.start(), selected.end() - selected.start());
    return m_controller->insertLink(std::move(selectedText));
}

QCoro::Task<> EditorScreen::_handleLinkTap(std::optional<QString> address) {
    return m_controller->followLink(std::move(address));
}

void EditorScreen::insertLink(const QString& title, const QString& address) {
    // The selection as it is now, not as it was when the dialog opened.
    const Selection now = m_editor->selection();
    const int start = std::max(now.start(), 0);
    const int length = now.isValid() ? now.end() - now.start() : 0;
    m_editor->replaceRange(start, length, title);
    m_editor->formatRange(start, static_cast<int>(title.size()), "link", utf8FromQString(address));
    const int after = start + static_cast<int>(title.size());
    m_editor->setSelection(after, after);
}

void EditorScreen::showLinkedEntry(const RichDocument& document) {
    // The preview's own link handling goes straight to the browser; an entry link there is
    // opened as a web address rather than as another preview.
    QPointer<EditorController> controller(m_controller.get());
    auto* dialog = new LinkedEntryDialog(
        document,
        [controller](const QString& address) {
            if (controller)
                controller->openFromPreview(address);
        },
        this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}
