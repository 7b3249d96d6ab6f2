#pragma once

#include "organisers/notebook_query.h"
#include "organisers/organiser_services.h"
#include "store/entry_type.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class BriefMessages;
class DialogAsker;
class DrawerHost;
class NotebookSaver;
class OrganiserDialogAsker;
class TimelineDrawer;
class UrlDrawer;
class UrlLauncher;

// The organisers as a screen uses them: the notebooks drawer on the left, the quick-links drawer on
// the right (one at a time, each made afresh for every opening) and saving the screen's search as
// a notebook.
class HomeOrganisers : public QObject {
    Q_OBJECT
public:
    using ApplyNotebook = std::function<void(const NotebookQuery&)>;

    HomeOrganisers(OrganiserServices services, UrlLauncher& launcher,
                   BriefMessages& briefMessages, QWidget* screen, ApplyNotebook applyNotebook);
    ~HomeOrganisers() override;

    // Opens the left drawer, or closes it when it is open.
    void toggleNotebooks();
    // Opens the right drawer, or closes it when it is open.
    void toggleQuickLinks();
    // Saves the search as a notebook; notebookSaved() follows a save.
    void saveCurrentSearch(const QString& searchFieldText, TypeFilter typeFilter);

    // The screen is closing: drawers close and a save still running reports nothing.
    void close();

    // The open drawers, or null.
    TimelineDrawer* notebooksDrawer() const;
    UrlDrawer* quickLinksDrawer() const;
    DrawerHost* openHost() const;
    NotebookSaver& saver() const { return *m_saver; }

signals:
    // A notebook was saved; the screen closes its search.
    void notebookSaved();

private:
    void closeDrawers();
    DrawerHost* openDrawer(QWidget* panel, bool left);

    OrganiserServices m_services;
    UrlLauncher& m_launcher;
    BriefMessages& m_briefMessages;
    QPointer<QWidget> m_screen;
    ApplyNotebook m_applyNotebook;
    std::unique_ptr<DialogAsker> m_asker;
    std::unique_ptr<OrganiserDialogAsker> m_dialogs;
    NotebookSaver* m_saver;
    QPointer<DrawerHost> m_left;
    QPointer<DrawerHost> m_right;
    bool m_closed = false;
};
