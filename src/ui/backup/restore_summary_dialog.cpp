/*
 * Builds the confirmation for a restore from a plan that is already worked out, and gives the
 * answer as the dialog's result code. Everything is laid out in the constructor and the plan is
 * not kept, so a different plan needs a new dialog.
 */
#include "ui/backup/restore_summary_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// File names and plan lines must show literally; by default QLabel guesses the format and could
// render text that looks like markup.
QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace

RestoreSummaryDialog::RestoreSummaryDialog(const QString& file, const RestoreSummary& plan,
                                           QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Restore Backup"));
    setAccessibleName(QStringLiteral("Restore Backup"));
    setModal(true);
    setMinimumWidth(460);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(plainLabel(QStringLiteral("Backup: ") + file, this));
    for (const QString& line : plan.lines(false))
        layout->addWidget(plainLabel(line, this));
    const bool nothing = plan.changesNothing();
    layout->addWidget(plainLabel(
        nothing ? QStringLiteral("This journal already holds everything in the backup.")
                : QStringLiteral("Nothing is deleted: rows that are newer here stay as they are. "
                                 "Restored rows go to the server with the next sync."),
        this));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(nothing ? QStringLiteral("Close") : QStringLiteral("Cancel"), this);
    cancel->setAccessibleName(cancel->text());
    buttons->addWidget(cancel);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // m_restore stays null when the plan changes nothing, so test it before use.
    if (!nothing) {
        m_restore = new QPushButton(QStringLiteral("Restore"), this);
        m_restore->setAccessibleName(QStringLiteral("Restore"));
        buttons->addWidget(m_restore);
        connect(m_restore, &QPushButton::clicked, this, &QDialog::accept);
    }
    // Enter and the initial focus both go to the rejecting button, so a stray key press does not
    // start a restore.
    cancel->setDefault(true);
    cancel->setFocus();
    layout->addLayout(buttons);
}
