#pragma once

#include <QDialog>
#include <memory>

class BackupProgress;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

// The progress of an export or a restore, read from `progress` several times a second, with a
// "Cancel" button (Escape and closing the window do the same) that asks the work to stop.
class BackupProgressDialog : public QDialog {
    Q_OBJECT
public:
    BackupProgressDialog(const QString& title, const QString& text,
                         std::shared_ptr<BackupProgress> progress, QWidget* parent = nullptr);

    // Reads the numbers now (the timer does it on its own).
    void refresh();
    // The work has ended: hides the dialog and deletes it later.
    void finish();

protected:
    void reject() override;

private:
    std::shared_ptr<BackupProgress> m_progress;
    QLabel* m_text;
    QProgressBar* m_bar;
    QPushButton* m_cancel;
    QTimer* m_timer;
};
