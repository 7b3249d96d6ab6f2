/*
 * Polls a shared BackupProgress ten times a second and shows it in a modal dialog. The dialog and
 * the work meet in that object: counts are read from it, and a cancel request is written to it.
 * Cancelling leaves the dialog open, so whoever runs the work has to call finish() when it ends,
 * cancelled or not.
 */
#include "ui/backup/backup_progress_dialog.h"

#include "backup/backup_progress.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

BackupProgressDialog::BackupProgressDialog(const QString& title, const QString& text,
                                           std::shared_ptr<BackupProgress> progress,
                                           QWidget* parent)
    : QDialog(parent)
    , m_progress(std::move(progress))
    , m_text(new QLabel(text, this))
    , m_bar(new QProgressBar(this))
    , m_cancel(new QPushButton(QStringLiteral("Cancel"), this))
    , m_timer(new QTimer(this)) {
    setWindowTitle(title);
    setAccessibleName(title);
    setModal(true);
    setMinimumWidth(420);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_bar->setAccessibleName(QStringLiteral("Progress"));
    m_bar->setRange(0, 0);
    m_cancel->setAccessibleName(QStringLiteral("Cancel"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(m_bar);
    layout->addLayout(buttons);

    connect(m_cancel, &QPushButton::clicked, this, &BackupProgressDialog::reject);
    connect(m_timer, &QTimer::timeout, this, &BackupProgressDialog::refresh);
    m_timer->start(100);
    refresh();
}

void BackupProgressDialog::refresh() {
    const qint64 total = m_progress->total();
    if (total <= 0) {
        m_bar->setRange(0, 0); // not known yet: a busy bar
        return;
    }
    // The bar counts in thousandths, so that any number of rows fits its int range.
    m_bar->setRange(0, 1000);
    // With 250 of 2000 done this gives 250 * 1000 / 2000 = 125. The min holds the bar at its end
    // if the count passes the total.
    m_bar->setValue(static_cast<int>(std::min<qint64>(1000, m_progress->done() * 1000 / total)));
}

void BackupProgressDialog::finish() {
    m_timer->stop();
    QDialog::done(QDialog::Accepted);
    // Deletion waits for the event loop, so callers must drop their pointer once finish() returns.
    deleteLater();
}

// Does not call QDialog::reject(), which would hide the dialog while the work is still running.
void BackupProgressDialog::reject() {
    // The work ends soon after and whoever started it closes the dialog.
    m_progress->cancel();
    m_cancel->setEnabled(false);
    m_text->setText(QStringLiteral("Cancelling…"));
}
