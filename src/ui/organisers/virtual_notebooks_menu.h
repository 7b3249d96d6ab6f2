#pragma once

#include "organisers/organiser_services.h"
#include "organisers/virtual_notebooks_menu_controller.h"

#include <QWidget>

#include <memory>

class BriefMessages;
class DialogAsker;
class DrawerList;

// The list of virtual notebooks in the left drawer. Loads and syncs as soon as it is made; a tap
// on a row applies the notebook, the bin button deletes it after asking.
class VirtualNotebooksMenu : public QWidget {
    Q_OBJECT
public:
    VirtualNotebooksMenu(OrganiserServices services, BriefMessages& briefMessages,
                         VirtualNotebooksMenuController::OnSelected onSelected,
                         QWidget* parent = nullptr);
    ~VirtualNotebooksMenu() override;

    VirtualNotebooksMenuController& controller() const { return *m_controller; }
    DrawerList& list() const { return *m_list; }
    // Stops the menu's work; nothing it started changes it any more.
    void stop();

signals:
    // A notebook was applied; the drawer closes.
    void closeRequested();

private:
    void redraw();

    std::unique_ptr<DialogAsker> m_asker;
    VirtualNotebooksMenuController* m_controller;
    DrawerList* m_list;
    QList<VirtualNotebook> m_shown;
    bool m_rowsShown = false;
};
