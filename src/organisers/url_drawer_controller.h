#pragma once

#include "kit/task_set.h"
#include "organisers/organiser_services.h"
#include "organisers/quick_link_rows.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class OrganiserDialogs;
struct NewLinkForm;
class ScreenAsker;
class UrlLauncher;

// The quick-links drawer without its widgets: the saved links, adding one through a dialog,
// deleting one, opening one in the browser. Made each time the drawer opens; once close() is
// called (or it is destroyed) no running operation changes anything any more.
class UrlDrawerController : public QObject {
    Q_OBJECT
public:
    UrlDrawerController(OrganiserServices services, ScreenAsker& asker, OrganiserDialogs& dialogs,
                        UrlLauncher& launcher, QObject* parent = nullptr);
    ~UrlDrawerController() override;

    bool isLoading() const { return m_isLoading; }
    const QList<QuickLink>& links() const { return m_links; }
    // The background work of the drawer; tests await its idle().
    TaskSet& tasks() { return m_tasks; }

    // Starts the first load. Opening starts no sync.
    void open();
    // The drawer is gone: running operations stop at their next step.
    void close();

    QCoro::Task<> _loadUrls();
    QCoro::Task<> _showAddUrlDialog();
    QCoro::Task<> _deleteUrl(QString id);
    // Opens http, https and mailto addresses in the desktop's program for them; any other scheme
    // is refused as the desktop would refuse it. Links arrive by sync from every device of the
    // user, and a click must not open a local file or a desktop-specific handler.
    void _launchUrl(QString address);

    // Only these schemes are handed to the desktop.
    static bool isLaunchableScheme(const QString& scheme);

signals:
    void changed();

private:
    using Guard = QPointer<UrlDrawerController>;
    static bool alive(const Guard& self) { return self && !self->m_tasks.isClosed(); }

    // One press of the dialog's "Save": true when the link was stored and the dialog may close.
    QCoro::Task<bool> saveLink(NewLinkForm form);
    void reloadAndSync();

    OrganiserServices m_services;
    ScreenAsker& m_asker;
    OrganiserDialogs& m_dialogs;
    UrlLauncher& m_launcher;
    TaskSet m_tasks;

    bool m_isLoading = true;
    QList<QuickLink> m_links;
};
