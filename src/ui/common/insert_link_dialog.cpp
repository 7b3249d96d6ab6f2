/*
 * Lets the user edit a link's text and address and delivers the pair to a coroutine. The insert
 * button does not close the dialog by itself: tryInsert() first puts the typed text to the
 * prompt's own check, and accepts only if that passes. The finished signal then settles a shared
 * promise, and the waiting coroutine resumes with the link or with nothing.
 */
#include "ui/common/insert_link_dialog.h"

#include <QCoroFuture>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPromise>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

InsertLinkDialog::InsertLinkDialog(LinkPrompt prompt, QWidget* parent)
    : QDialog(parent)
    , m_prompt(std::move(prompt)) {
    setWindowTitle(QStringLiteral("Insert Link"));
    setAccessibleName(windowTitle());
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(windowTitle(), this);
    heading->setTextFormat(Qt::PlainText);
    QFont headingFont = heading->font();
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.3);
    heading->setFont(headingFont);
    layout->addWidget(heading);

    auto* form = new QFormLayout;
    form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    m_title = new QLineEdit(m_prompt.title, this);
    m_title->setAccessibleName(QStringLiteral("Link Text / Title"));
    form->addRow(QStringLiteral("Link Text / Title"), m_title);
    m_address = new QLineEdit(m_prompt.address, this);
    m_address->setAccessibleName(QStringLiteral("URL"));
    m_address->setInputMethodHints(Qt::ImhUrlCharactersOnly | Qt::ImhNoAutoUppercase);
    form->addRow(QStringLiteral("URL"), m_address);
    layout->addLayout(form);

    auto* buttons = new QDialogButtonBox(this);
    m_cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    // ActionRole keeps the button box from emitting accepted(); the click goes to tryInsert()
    // alone, which can leave the dialog open.
    m_insert = buttons->addButton(QStringLiteral("Insert Link"), QDialogButtonBox::ActionRole);
    m_insert->setDefault(true);
    layout->addWidget(buttons);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_insert, &QPushButton::clicked, this, &InsertLinkDialog::tryInsert);
    resize(420, sizeHint().height());
}

LinkAnswer InsertLinkDialog::answer() const {
    return {m_title->text(), m_address->text()};
}

void InsertLinkDialog::tryInsert() {
    const LinkAnswer typed = answer();
    // A prompt without a check lets any text through. On refusal the dialog stays open with both
    // fields as typed.
    if (m_prompt.accepts && !m_prompt.accepts(typed.title, typed.address))
        return;
    accept();
}

QCoro::Task<std::optional<LinkAnswer>> askWithInsertLinkDialog(QWidget* parent, LinkPrompt prompt) {
    auto* dialog = new InsertLinkDialog(std::move(prompt), parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto promise = std::make_shared<QPromise<std::optional<LinkAnswer>>>();
    promise->start();
    QFuture<std::optional<LinkAnswer>> answered = promise->future();
    // Settled once, on whichever comes first: the dialog's close, or its destruction together
    // with the screen that showed it.
    auto settle = [promise](std::optional<LinkAnswer> answer) {
        // Deletion after a close emits destroyed as well, and this test drops that late empty
        // answer.
        if (promise->future().isFinished())
            return;
        promise->addResult(std::move(answer));
        promise->finish();
    };
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, settle](int result) {
        // answer() returns the field texts even after a cancel, so the result code decides whether
        // they count.
        settle(result == QDialog::Accepted ? std::optional<LinkAnswer>(dialog->answer())
                                           : std::nullopt);
    });
    // The handler uses only the shared promise, since the dialog's own members are already gone
    // when this signal arrives.
    QObject::connect(dialog, &QObject::destroyed, [settle] { settle(std::nullopt); });
    dialog->open();
    co_return co_await answered;
}
