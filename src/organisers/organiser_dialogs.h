#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

// The two fields of the "Add Frequently Used URL" dialog as the user left them.
struct NewLinkForm {
    QString title;
    QString address;
};

// The dialogs of the notebooks and quick links beyond the shared asking interface (`ScreenAsker`):
// the widgets answer with real dialogs, tests from scripts.
class OrganiserDialogs {
public:
    virtual ~OrganiserDialogs() = default;

    // "Save Virtual Notebook": the name field's text as it was when "Save" was pressed; none for
    // "Cancel" or any other way of closing the dialog.
    virtual QCoro::Task<std::optional<QString>> askNotebookName() = 0;

    // "Add Frequently Used URL". Every press of "Save" hands the fields to `save`; the dialog
    // closes when `save` answers true and stays open otherwise. "Cancel" closes it with nothing
    // saved. Completes once the dialog has closed.
    using SaveLink = std::function<QCoro::Task<bool>(NewLinkForm)>;
    virtual QCoro::Task<> showAddUrlDialog(SaveLink save) = 0;
};
