/*
 * Opens a screen's two drawers, at most one at a time, and starts saves of its current search.
 * Each opening makes a new panel inside a new host. The hosts are watched through weak pointers,
 * and a host that is gone or dismissed counts as closed. After close() the toggles open nothing
 * more.
 */
#include "ui/organisers/home_organisers.h"

#include "organisers/notebook_saver.h"
#include "ui/common/dialog_asker.h"
#include "ui/organisers/drawer_host.h"
#include "ui/organisers/organiser_dialog_asker.h"
#include "ui/organisers/timeline_drawer.h"
#include "ui/organisers/url_drawer.h"

HomeOrganisers::HomeOrganisers(OrganiserServices services, UrlLauncher& launcher,
                               BriefMessages& briefMessages, QWidget* screen,
                               ApplyNotebook applyNotebook)
    : QObject(screen)
    , m_services(services)
    , m_launcher(launcher)
    , m_briefMessages(briefMessages)
    , m_screen(screen)
    , m_applyNotebook(std::move(applyNotebook))
    , m_asker(std::make_unique<DialogAsker>(screen, briefMessages))
    , m_dialogs(std::make_unique<OrganiserDialogAsker>(screen)) {
    m_saver = new NotebookSaver(services.cQ, services.clock, *m_asker, *m_dialogs, this);
    connect(m_saver, &NotebookSaver::notebookSaved, this, &HomeOrganisers::notebookSaved);
}

// The saver is a child object, deleted by the QObject base after the members m_asker and m_dialogs
// have gone. Closing it here happens while both still exist.
HomeOrganisers::~HomeOrganisers() {
    close();
}

// May run twice, as the destructor calls it again after an explicit close.
void HomeOrganisers::close() {
    m_closed = true;
    m_saver->close();
    closeDrawers();
}

void HomeOrganisers::closeDrawers() {
    if (m_left)
        m_left->dismiss();
    if (m_right)
        m_right->dismiss();
}

DrawerHost* HomeOrganisers::openDrawer(QWidget* panel, bool left) {
    auto* host = new DrawerHost(m_screen, left ? DrawerHost::Edge::Left : DrawerHost::Edge::Right,
                                panel);
    host->open();
    return host;
}

void HomeOrganisers::toggleNotebooks() {
    // A dismissed host may still exist, so the pointer alone does not prove that the drawer is
    // open. In that case the toggle goes on and opens a new one.
    if (m_left && !m_left->isDismissed()) {
        m_left->dismiss();
        return;
    }
    if (m_closed || !m_screen)
        return;
    closeDrawers();
    // The callback keeps its own copy of the function, so it never reaches back into this object;
    // an empty function is skipped when called.
    ApplyNotebook apply = m_applyNotebook;
    auto* drawer = new TimelineDrawer(m_services, m_briefMessages,
                                      [apply](const NotebookQuery& query) {
                                          if (apply)
                                              apply(query);
                                      });
    m_left = openDrawer(drawer, true);
    // The host is the receiver, so the connection ends with whichever of the two goes first.
    connect(drawer, &TimelineDrawer::closeRequested, m_left.data(), &DrawerHost::dismiss);
}

void HomeOrganisers::toggleQuickLinks() {
    if (m_right && !m_right->isDismissed()) {
        m_right->dismiss();
        return;
    }
    if (m_closed || !m_screen)
        return;
    closeDrawers();
    // Unlike the notebooks drawer, this panel has no close request to connect.
    m_right = openDrawer(new UrlDrawer(m_services, m_launcher, m_briefMessages), false);
}

void HomeOrganisers::saveCurrentSearch(const QString& searchFieldText, TypeFilter typeFilter) {
    // The task is handed to the saver's own tasks() and not awaited here; a save is reported
    // through notebookSaved().
    m_saver->tasks().start(m_saver->_saveCurrentSearchAsNotebook(searchFieldText, typeFilter));
}

TimelineDrawer* HomeOrganisers::notebooksDrawer() const {
    return m_left && !m_left->isDismissed() ? qobject_cast<TimelineDrawer*>(m_left->panel())
                                            : nullptr;
}

UrlDrawer* HomeOrganisers::quickLinksDrawer() const {
    return m_right && !m_right->isDismissed() ? qobject_cast<UrlDrawer*>(m_right->panel())
                                              : nullptr;
}

// Toggling closes the other side before opening, so the order of these checks does not decide
// between two open drawers.
DrawerHost* HomeOrganisers::openHost() const {
    if (m_left && !m_left->isDismissed())
        return m_left;
    if (m_right && !m_right->isDismissed())
        return m_right;
    return nullptr;
}
