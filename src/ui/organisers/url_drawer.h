#pragma once

#include "organisers/organiser_services.h"
#include "organisers/quick_link_rows.h"

#include <QWidget>

#include <memory>

class BriefMessages;
class DialogAsker;
class DrawerHeader;
class DrawerList;
class OrganiserDialogAsker;
class QToolButton;
class UrlDrawerController;
class UrlLauncher;

// The home screen's right drawer of quick links: the "Quick Links" header with its add button and
// the list of links; a tap on a row opens the link, the bin button deletes it. Loads as soon as it
// is made; starts no sync of its own.
class UrlDrawer : public QWidget {
    Q_OBJECT
public:
    UrlDrawer(OrganiserServices services, UrlLauncher& launcher, BriefMessages& briefMessages,
              QWidget* parent = nullptr);
    ~UrlDrawer() override;

    UrlDrawerController& controller() const { return *m_controller; }
    DrawerHeader& header() const { return *m_header; }
    QToolButton& addButton() const { return *m_add; }
    DrawerList& list() const { return *m_list; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void redraw();

    std::unique_ptr<DialogAsker> m_asker;
    std::unique_ptr<OrganiserDialogAsker> m_dialogs;
    UrlDrawerController* m_controller;
    DrawerHeader* m_header;
    QToolButton* m_add;
    DrawerList* m_list;
    QList<QuickLink> m_shown;
    bool m_rowsShown = false;
};
