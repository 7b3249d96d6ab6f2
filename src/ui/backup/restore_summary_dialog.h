#pragma once

#include "backup/journal_restore.h"

#include <QDialog>

class QPushButton;

// What a restore will add and change, table by table, before anything is written. "Restore"
// accepts, "Cancel" (the default button) rejects. When the backup would change nothing, there is
// only "Close".
class RestoreSummaryDialog : public QDialog {
    Q_OBJECT
public:
    RestoreSummaryDialog(const QString& file, const RestoreSummary& plan, QWidget* parent = nullptr);

private:
    QPushButton* m_restore = nullptr;
};
