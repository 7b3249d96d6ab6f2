/*
 * Answers the organisers' requests for a dialog by passing each to the function that shows it over
 * the stored widget.
 */
#include "ui/organisers/organiser_dialog_asker.h"

#include "ui/organisers/add_url_dialog.h"
#include "ui/organisers/save_notebook_dialog.h"

QCoro::Task<std::optional<QString>> OrganiserDialogAsker::askNotebookName() {
    return askWithSaveNotebookDialog(m_over);
}

QCoro::Task<> OrganiserDialogAsker::showAddUrlDialog(SaveLink save) {
    return showAddUrlDialogOver(m_over, std::move(save));
}
