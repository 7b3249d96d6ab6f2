/*
 * Asks a question with a row of buttons and hands the pressed button's number to a coroutine. Each
 * button stores its number and accepts the dialog; the dialog's finished signal then settles a
 * promise whose future the coroutine awaits. The signal handlers share the promise, so it lives as
 * long as either of them needs it.
 */
#include "ui/common/choice_dialog.h"

#include "ui/common/palette_colors.h"

#include <QCoroFuture>
#include <QFuture>
#include <QHBoxLayout>
#include <QLabel>
#include <QPromise>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

ChoiceDialog::ChoiceDialog(const ChoiceQuestion& question, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(question.title);
    setAccessibleName(question.title);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(question.title, this);
    title->setTextFormat(Qt::PlainText);
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
    titleFont.setBold(true);
    title->setFont(titleFont);
    auto* text = new QLabel(question.text, this);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    layout->addWidget(title);
    layout->addWidget(text);
    layout->addSpacing(8);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (const ChoiceButton& choice : question.buttons) {
        auto* button = new QPushButton(choice.label, this);
        // Push buttons in a QDialog are auto-default, so Enter would press whichever had the
        // focus; with that off, Enter stays with the button picked by defaultAnswer.
        button->setAutoDefault(false);
        if (choice.role == ChoiceButton::Role::Destructive)
            button->setStyleSheet(QStringLiteral("color: %1;").arg(palettecolors::error(palette()).name()));
        else if (choice.role == ChoiceButton::Role::Primary)
            button->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;")
                                      .arg(palette().color(QPalette::Highlight).name()));
        // Copied because the click handler outlives the loop's reference into the question.
        const int answer = choice.answer;
        if (question.defaultAnswer == answer) {
            button->setDefault(true);
            button->setFocus(Qt::OtherFocusReason);
        }
        connect(button, &QPushButton::clicked, this, [this, answer] {
            // Stored before accept(), because the finished signal it causes makes
            // askWithChoiceDialog() read answer().
            m_answer = answer;
            accept();
        });
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    resize(std::max(420, sizeHint().width()), sizeHint().height());
}

QCoro::Task<std::optional<int>> askWithChoiceDialog(QWidget* parent, ChoiceQuestion question) {
    auto* dialog = new ChoiceDialog(question, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto promise = std::make_shared<QPromise<std::optional<int>>>();
    promise->start();
    QFuture<std::optional<int>> answered = promise->future();
    // Settled once: on the dialog's close, or when it is destroyed together with its parent.
    auto settle = [promise](std::optional<int> answer) {
        // A normal close arrives here twice, from finished and then from destroyed because of
        // WA_DeleteOnClose; the second call must not add another result.
        if (promise->future().isFinished())
            return;
        promise->addResult(answer);
        promise->finish();
    };
    QObject::connect(dialog, &QDialog::finished, dialog,
                     [dialog, settle](int) { settle(dialog->answer()); });
    // This handler must not touch the dialog, which is no more than a bare QObject by the time
    // destroyed is emitted.
    QObject::connect(dialog, &QObject::destroyed, [settle] { settle(std::nullopt); });
    dialog->open();
    co_return co_await answered;
}
