#pragma once

#include "kit/task_set.h"
#include "store/entry_type.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

class Clock;
class CQuery;
class OrganiserDialogs;
class ScreenAsker;

// Saves the home screen's current search as a virtual notebook: asks for a name, stores the
// search text and type filter as the notebook's query and reports the save, after which the
// screen closes its search. Starts no sync; the row waits dirty for the next one.
class NotebookSaver : public QObject {
    Q_OBJECT
public:
    NotebookSaver(CQuery& cQ, const Clock& clock, ScreenAsker& asker, OrganiserDialogs& dialogs,
                  QObject* parent = nullptr);
    ~NotebookSaver() override;

    // `searchFieldText` as the search field shows it; `typeFilter` the list's filter.
    QCoro::Task<> _saveCurrentSearchAsNotebook(QString searchFieldText, TypeFilter typeFilter);

    // The screen is gone: a save still running stores its row but shows and reports nothing.
    void close();
    // Saves started by the screen; tests await its idle().
    TaskSet& tasks() { return m_tasks; }

signals:
    // A notebook was stored and its message shown; the screen closes its search now.
    void notebookSaved();

private:
    using Guard = QPointer<NotebookSaver>;
    static bool alive(const Guard& self) { return self && !self->m_tasks.isClosed(); }

    CQuery& m_cQ;
    const Clock& m_clock;
    ScreenAsker& m_asker;
    OrganiserDialogs& m_dialogs;
    TaskSet m_tasks;
};
