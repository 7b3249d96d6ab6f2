/*
 * Builds the dialog for naming a notebook and turns its end into the result of a coroutine. The
 * text is passed on as typed, so trimming or refusing a blank name is up to the caller.
 */
#include "ui/organisers/save_notebook_dialog.h"

#include "ui/organisers/dialog_result.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

SaveNotebookDialog::SaveNotebookDialog(QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Save Virtual Notebook"));
    setAccessibleName(windowTitle());
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    m_name = new QLineEdit(this);
    m_name->setAccessibleName(QStringLiteral("Notebook Name"));
    m_name->setPlaceholderText(QStringLiteral("e.g., Active Projects, Urgent Tasks"));
    m_name->setInputMethodHints(Qt::ImhNoPredictiveText);
    form->addRow(QStringLiteral("Notebook Name"), m_name);
    layout->addLayout(form);

    auto* buttons = new QDialogButtonBox(this);
    m_cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    m_save = buttons->addButton(QStringLiteral("Save"), QDialogButtonBox::AcceptRole);
    // Enter in the name field then presses "Save".
    m_save->setDefault(true);
    layout->addWidget(buttons);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_save, &QPushButton::clicked, this, &QDialog::accept);
    resize(380, sizeHint().height());
    m_name->setFocus();
}

QCoro::Task<std::optional<QString>> askWithSaveNotebookDialog(QWidget* parent) {
    auto* dialog = new SaveNotebookDialog(parent);
    // Set up before open(), so the dialog cannot finish before something waits for it.
    auto answer = dialogresult::whenFinished<QString>(
        dialog, [dialog](int result) -> std::optional<QString> {
            if (result != QDialog::Accepted)
                return std::nullopt;
            // "Save" on an empty field gives an empty string, which differs from the missing value
            // after "Cancel".
            return dialog->nameField().text();
        });
    // open() returns at once, unlike exec(), so the focus can be set before the coroutine waits.
    dialog->open();
    dialog->nameField().setFocus();
    co_return co_await answer;
}
