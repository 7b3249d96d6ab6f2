#pragma once

#include "kit/screen_asker.h"

#include <QCoroTask>

#include <QDialog>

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

// Shows an InsertLinkDialog over `parent` without blocking and completes with the answer; none
// when it was cancelled, or when `parent` went away first.
QCoro::Task<std::optional<LinkAnswer>> askWithInsertLinkDialog(QWidget* parent, LinkPrompt prompt);
