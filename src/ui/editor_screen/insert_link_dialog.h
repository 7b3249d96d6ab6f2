#pragma once

#include "ui/editor_screen/link_asker.h"

#include <QDialog>
#include <QPointer>

class QLineEdit;
class QPushButton;

// The "Insert Link" dialog: the link's text above its address, "Cancel" and "Insert Link".
class InsertLinkDialog : public QDialog {
    Q_OBJECT
public:
    InsertLinkDialog(LinkPrompt prompt, QWidget* parent);

    QLineEdit& titleField() const { return *m_title; }
    QLineEdit& addressField() const { return *m_address; }
    QPushButton& insertButton() const { return *m_insert; }
    QPushButton& cancelButton() const { return *m_cancel; }

    LinkAnswer answer() const;

private:
    void tryInsert();

    LinkPrompt m_prompt;
    QLineEdit* m_title;
    QLineEdit* m_address;
    QPushButton* m_insert;
    QPushButton* m_cancel;
};

// Asks through an InsertLinkDialog shown over `parent`, without blocking the event loop.
class DialogLinkAsker : public LinkAsker {
public:
    explicit DialogLinkAsker(QWidget* parent)
        : m_parent(parent) {}

    QCoro::Task<std::optional<LinkAnswer>> askForLink(LinkPrompt prompt) override;

private:
    QPointer<QWidget> m_parent;
};
