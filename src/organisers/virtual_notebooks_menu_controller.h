#pragma once

#include "kit/task_set.h"
#include "organisers/organiser_services.h"
#include "organisers/virtual_notebook.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class ScreenAsker;

// The list of virtual notebooks in the left drawer, without its widgets: loading the notebooks,
// the sync that starts with every opening, deleting one and applying one. Made each time the
// drawer opens; once close() is called (or it is destroyed) no running load or sync changes
// anything any more.
class VirtualNotebooksMenuController : public QObject {
    Q_OBJECT
public:
    using OnSelected = std::function<void(const NotebookQuery&)>;

    VirtualNotebooksMenuController(OrganiserServices services, ScreenAsker& asker,
                                   OnSelected onSelected, QObject* parent = nullptr);
    ~VirtualNotebooksMenuController() override;

    bool isLoading() const { return m_isLoading; }
    const QList<VirtualNotebook>& notebooks() const { return m_notebooks; }
    // The background work of the menu; tests await its idle().
    TaskSet& tasks() { return m_tasks; }

    // The menu is shown: one load, then one sync (and a second load after it succeeds).
    void open();
    // The menu is gone: running operations stop at their next step.
    void close();

    QCoro::Task<> _loadNotebooks();
    QCoro::Task<> _deleteNotebook(VirtualNotebook notebook);
    QCoro::Task<> _performAutoSync();
    // A tap on the notebook's row: hands its query to the screen, then asks for the drawer to
    // close.
    void applyNotebook(const VirtualNotebook& notebook);

signals:
    void changed();
    // The drawer should close (a notebook was applied).
    void closeRequested();

private:
    using Guard = QPointer<VirtualNotebooksMenuController>;
    static bool alive(const Guard& self) { return self && !self->m_tasks.isClosed(); }

    OrganiserServices m_services;
    ScreenAsker& m_asker;
    OnSelected m_onSelected;
    TaskSet m_tasks;

    bool m_isLoading = true;
    QList<VirtualNotebook> m_notebooks;
};
