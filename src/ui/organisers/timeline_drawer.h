#pragma once

#include "organisers/organiser_services.h"
#include "organisers/virtual_notebooks_menu_controller.h"

#include <QWidget>

class BriefMessages;
class QPushButton;
class DrawerHeader;
class VirtualNotebooksMenu;

// The home screen's left drawer: the "Jotvale" header, the virtual notebooks and a "Settings"
// item under a divider, which only closes the drawer. Made for each opening, so every opening
// loads the notebooks and syncs once.
class TimelineDrawer : public QWidget {
    Q_OBJECT
public:
    TimelineDrawer(OrganiserServices services, BriefMessages& briefMessages,
                   VirtualNotebooksMenuController::OnSelected onNotebookSelected,
                   QWidget* parent = nullptr);

    DrawerHeader& header() const { return *m_header; }
    VirtualNotebooksMenu& menu() const { return *m_menu; }
    QPushButton& settingsButton() const { return *m_settings; }

signals:
    void closeRequested();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    DrawerHeader* m_header;
    VirtualNotebooksMenu* m_menu;
    QPushButton* m_settings;
};
