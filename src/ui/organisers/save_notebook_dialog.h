#pragma once

#include <QCoroTask>
#include <QDialog>

#include <optional>

class QLineEdit;
class QPushButton;

// "Save Virtual Notebook": one name field, focused at once, with "Cancel" and "Save".
class SaveNotebookDialog : public QDialog {
    Q_OBJECT
public:
    explicit SaveNotebookDialog(QWidget* parent);

    QLineEdit& nameField() const { return *m_name; }
    QPushButton& saveButton() const { return *m_save; }
    QPushButton& cancelButton() const { return *m_cancel; }

private:
    QLineEdit* m_name;
    QPushButton* m_save;
    QPushButton* m_cancel;
};

// Shows the dialog over `parent` without blocking; completes with the name field's text on "Save",
// none when it was closed any other way or `parent` went away first.
QCoro::Task<std::optional<QString>> askWithSaveNotebookDialog(QWidget* parent);
