/*
 * Loads the saved links into m_links and announces new state with changed(); adding and deleting
 * write the row first, then reload and sync. Background work goes into m_tasks. A coroutine that
 * resumes checks through its Guard that the controller exists and the set is still open before it
 * touches members again. Database failures are printed to the console and leave the list as it
 * was.
 */
#include "organisers/url_drawer_controller.h"

#include "kit/screen_asker.h"
#include "organisers/organiser_dialogs.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/url_launcher.h"
#include "store/encodings.h"
#include "sync/journal_service.h"

#include <QUrl>

namespace {

QString errorText(const std::exception& error) {
    return QString::fromUtf8(error.what());
}

// Syncs and swallows the answer: the drawer shows nothing of a sync.
QCoro::Task<> syncInBackground(JournalService* journal) {
    auto sync = journal->syncWithServer();
    co_await sync;
}

// Needed because both branches of the dialog callback's conditional must have the type
// QCoro::Task<bool>.
QCoro::Task<bool> refused() {
    co_return false;
}

} // namespace

UrlDrawerController::UrlDrawerController(OrganiserServices services, ScreenAsker& asker,
                                         OrganiserDialogs& dialogs, UrlLauncher& launcher,
                                         QObject* parent)
    : QObject(parent)
    , m_services(services)
    , m_asker(asker)
    , m_dialogs(dialogs)
    , m_launcher(launcher) {}

UrlDrawerController::~UrlDrawerController() {
    // The Guard turns null only in the QObject destructor, which runs after this body; closing the
    // set here makes alive() false before that.
    close();
}

void UrlDrawerController::open() {
    m_isLoading = true;
    emit changed();
    m_tasks.start(_loadUrls());
}

void UrlDrawerController::close() {
    m_tasks.close();
}

QCoro::Task<> UrlDrawerController::_loadUrls() {
    // Taken before the first co_await and kept in the coroutine's frame: unlike `this`, it can
    // tell after resuming whether the controller was destroyed meanwhile.
    const Guard self(this);
    QList<QuickLink> links;
    try {
        auto loading = quicklinkrows::load(m_services.cQ);
        links = co_await loading;
    } catch (const std::exception& error) {
        console::printLine(QStringLiteral("Error loading URLs: ") + errorText(error));
        if (alive(self)) {
            m_isLoading = false;
            emit changed();
        }
        co_return;
    }
    if (!alive(self))
        co_return;
    m_links = std::move(links);
    m_isLoading = false;
    emit changed();
}

void UrlDrawerController::reloadAndSync() {
    // m_isLoading is left alone, so this reload replaces the list without announcing a loading
    // state. The two tasks do not wait for each other.
    m_tasks.start(_loadUrls());
    m_tasks.start(syncInBackground(&m_services.journalService));
}

QCoro::Task<> UrlDrawerController::_showAddUrlDialog() {
    const Guard self(this);
    // The lambda is no coroutine itself; it passes on saveLink's task, so its capture need not
    // outlive the call. When the controller is gone, "Save" is answered with false.
    auto showing = m_dialogs.showAddUrlDialog([self](NewLinkForm form) -> QCoro::Task<bool> {
        return self ? self->saveLink(std::move(form)) : refused();
    });
    co_await showing;
}

QCoro::Task<bool> UrlDrawerController::saveLink(NewLinkForm form) {
    // Tested before trimming: a title of spaces passes and is stored as the empty text.
    if (form.title.isEmpty() || form.address.isEmpty())
        co_return false;
    const Guard self(this);
    // The address is stored as typed: the bare "https://" prefill and text without a scheme too.
    QuickLink link{encodings::newRowId(m_services.clock), form.title.trimmed(),
                   form.address.trimmed()};
    const QString updatedAt = encodings::localTimestampT(m_services.clock.now());
    try {
        auto inserting = quicklinkrows::insert(m_services.cQ, link, updatedAt);
        co_await inserting;
    } catch (const std::exception& error) {
        // The dialog stays open with the fields as typed.
        console::printLine(QStringLiteral("Error saving URL: ") + errorText(error));
        co_return false;
    }
    if (!alive(self))
        co_return false;
    reloadAndSync();
    co_return true;
}

// The link is not taken out of m_links here: it disappears when the reload skips rows with
// ISDELETED = 1. After a failed update neither reload nor sync starts.
QCoro::Task<> UrlDrawerController::_deleteUrl(QString id) {
    const Guard self(this);
    try {
        auto deleting = quicklinkrows::softDelete(m_services.cQ, id,
                                                  encodings::localTimestampT(m_services.clock.now()));
        co_await deleting;
    } catch (const std::exception& error) {
        console::printLine(QStringLiteral("Error deleting URL: ") + errorText(error));
        co_return;
    }
    if (alive(self))
        reloadAndSync();
}

// The whole scheme must match, in any case: "HTTPS" passes, "file" and the empty scheme do not.
bool UrlDrawerController::isLaunchableScheme(const QString& scheme) {
    const QString lower = scheme.toLower();
    return lower == QLatin1String("http") || lower == QLatin1String("https") ||
           lower == QLatin1String("mailto");
}

void UrlDrawerController::_launchUrl(QString address) {
    const QUrl url(address);
    // QUrl calls the empty text invalid, but it reads as an (empty) address like any other text.
    if (!address.isEmpty() && !url.isValid())
        return; // not an address at all: nothing happens
    // The scheme is tested first, so a refused address never reaches the launcher. "example.org"
    // has an empty scheme and ends in the message "Could not launch example.org".
    const bool launched = isLaunchableScheme(url.scheme()) && m_launcher.launch(url);
    if (!launched && !m_tasks.isClosed())
        m_asker.showBrief(QStringLiteral("Could not launch ") + address, BriefTone::Plain,
                          ScreenAsker::kBriefDurationMs);
}
