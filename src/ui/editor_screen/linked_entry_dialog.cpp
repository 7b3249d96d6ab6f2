/*
 * Builds a preview dialog around a RichTextEditor that is filled with the document and then made
 * read-only. Link clicks go to the callback handed to that view, and the button closes the dialog
 * through reject.
 */
#include "ui/editor_screen/linked_entry_dialog.h"

#include "ui/editor/rich_text_editor.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

LinkedEntryDialog::LinkedEntryDialog(const RichDocument& document,
                                     std::function<void(const QString& address)> openAddress,
                                     QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Linked Entry"));
    setAccessibleName(windowTitle());
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(windowTitle(), this);
    heading->setTextFormat(Qt::PlainText);
    heading->setForegroundRole(QPalette::PlaceholderText); // grey in both themes
    layout->addWidget(heading);

    m_view = new RichTextEditor(this);
    m_view->setRichDocument(document);
    m_view->setReadOnly(true);
    m_view->setFocusPolicy(Qt::NoFocus);
    m_view->setAccessibleName(QStringLiteral("Linked entry text"));
    m_view->setLinkOpener(std::move(openAddress));
    // Never taller than half the window; longer text scrolls inside.
    const QWidget* window = parent ? parent->window() : nullptr;
    // Measured on the parent's whole window: a height of 900 gives 450, and no parent gives 300.
    const int limit = window ? window->height() / 2 : 300;
    // 80 is the floor: a window 100 high has a limit of 50, but the view may still grow to 80.
    m_view->setMaximumHeight(std::max(limit, 80));
    layout->addWidget(m_view);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* close = buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::RejectRole);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Adds 120 to the limit for the other rows, so 300 opens at 420, while a limit above 480 is
    // held at 600.
    resize(480, std::min(limit + 120, 600));
}
