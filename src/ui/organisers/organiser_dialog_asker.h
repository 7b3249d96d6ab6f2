#pragma once

#include "organisers/organiser_dialogs.h"

#include <QPointer>
#include <QWidget>

// The notebook and quick-link dialogs, shown over a widget without blocking the event loop.
class OrganiserDialogAsker : public OrganiserDialogs {
public:
    explicit OrganiserDialogAsker(QWidget* over)
        : m_over(over) {}

    QCoro::Task<std::optional<QString>> askNotebookName() override;
    QCoro::Task<> showAddUrlDialog(SaveLink save) override;

private:
    QPointer<QWidget> m_over;
};
