/*
 * Builds a small form and runs its save as a coroutine that may outlast the dialog. A click on
 * Save starts trySave(), which awaits the supplied function and accepts the dialog on true.
 * showAddUrlDialogOver() ties opening, focus and waiting together for callers.
 */
#include "ui/organisers/add_url_dialog.h"

#include "ui/organisers/dialog_result.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

AddUrlDialog::AddUrlDialog(OrganiserDialogs::SaveLink save, QWidget* parent)
    : QDialog(parent)
    , m_saveLink(std::move(save)) {
    setWindowTitle(QStringLiteral("Add Frequently Used URL"));
    setAccessibleName(windowTitle());
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    m_title = new QLineEdit(this);
    m_title->setAccessibleName(QStringLiteral("Title (e.g., Brindlewick)"));
    form->addRow(QStringLiteral("Title (e.g., Brindlewick)"), m_title);
    m_address = new QLineEdit(kAddressPrefill, this);
    m_address->setAccessibleName(QStringLiteral("URL"));
    m_address->setInputMethodHints(Qt::ImhUrlCharactersOnly | Qt::ImhNoAutoUppercase);
    form->addRow(QStringLiteral("URL"), m_address);
    layout->addLayout(form);

    auto* buttons = new QDialogButtonBox(this);
    m_cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    // ActionRole keeps the button box from accepting by itself, so a failed save can leave the
    // dialog open.
    m_save = buttons->addButton(QStringLiteral("Save"), QDialogButtonBox::ActionRole);
    m_save->setDefault(true);
    layout->addWidget(buttons);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_save, &QPushButton::clicked, this, [this] { (void)trySave(); });
    resize(420, sizeHint().height());
}

QCoro::Task<> AddUrlDialog::trySave() {
    if (m_saving)
        co_return;
    m_saving = true;
    // Cancel stays usable during the wait and may delete the dialog, so members are touched after
    // it only if this pointer still holds.
    const QPointer<AddUrlDialog> self(this);
    auto saving = m_saveLink(NewLinkForm{m_title->text(), m_address->text()});
    const bool close = co_await saving;
    if (!self)
        co_return;
    // Cleared before the answer is looked at, so after false the user can edit the fields and
    // press Save again.
    m_saving = false;
    if (close)
        accept();
}

QCoro::Task<> showAddUrlDialogOver(QWidget* parent, OrganiserDialogs::SaveLink save) {
    auto* dialog = new AddUrlDialog(std::move(save), parent);
    // Connected before open() so that no close is missed. The result code is ignored: saving and
    // cancelling both just end the wait, after which `dialog` must not be used.
    auto closed = dialogresult::whenFinished<bool>(
        dialog, [](int) -> std::optional<bool> { return true; });
    dialog->open();
    dialog->titleField().setFocus();
    co_await closed;
}
