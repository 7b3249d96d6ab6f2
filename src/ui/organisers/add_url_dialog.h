#pragma once

#include "organisers/organiser_dialogs.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

// "Add Frequently Used URL": a title field above an address field prefilled with "https://",
// "Cancel" and "Save". "Save" hands the fields to the save function and closes the dialog only
// when it answers true; a press while a save is running does nothing.
class AddUrlDialog : public QDialog {
    Q_OBJECT
public:
    static inline const QString kAddressPrefill = QStringLiteral("https://");

    AddUrlDialog(OrganiserDialogs::SaveLink save, QWidget* parent);

    QLineEdit& titleField() const { return *m_title; }
    QLineEdit& addressField() const { return *m_address; }
    QPushButton& saveButton() const { return *m_save; }
    QPushButton& cancelButton() const { return *m_cancel; }

private:
    QCoro::Task<> trySave();

    OrganiserDialogs::SaveLink m_saveLink;
    bool m_saving = false;
    QLineEdit* m_title;
    QLineEdit* m_address;
    QPushButton* m_save;
    QPushButton* m_cancel;
};

// Shows the dialog over `parent` without blocking; completes when it has closed (or `parent`
// went away).
QCoro::Task<> showAddUrlDialogOver(QWidget* parent, OrganiserDialogs::SaveLink save);
