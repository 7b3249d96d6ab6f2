#pragma once

#include "content/rich_document.h"

#include <QDialog>
#include <functional>

class RichTextEditor;

// "Linked Entry": a read-only view of another entry's content and a "Close" button. A plain
// click on linked text there goes to `openAddress` (the default browser).
class LinkedEntryDialog : public QDialog {
    Q_OBJECT
public:
    LinkedEntryDialog(const RichDocument& document,
                      std::function<void(const QString& address)> openAddress, QWidget* parent);

    RichTextEditor& view() const { return *m_view; }

private:
    RichTextEditor* m_view;
};
