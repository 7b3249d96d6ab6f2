/*
 * Keeps the notebook list current while the menu is shown: open() starts a load and a sync, and a
 * sync that reports success starts another load to pick up what it brought. Deleting asks first,
 * marks the row, then loads and syncs again. A load replaces the whole list or leaves it
 * unchanged. Coroutines that resume after close() find alive() false and leave the list and the
 * loading flag alone.
 */
#include "organisers/virtual_notebooks_menu_controller.h"

#include "kit/screen_asker.h"
#include "organisers/notebook_rows.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "store/encodings.h"
#include "sync/journal_service.h"

namespace {

QString errorText(const std::exception& error) {
    return QString::fromUtf8(error.what());
}

ChoiceQuestion deleteQuestion(const QString& name) {
    return ChoiceQuestion::confirmation(
        QStringLiteral("Delete Notebook?"),
        QStringLiteral("Are you sure you want to remove \"") + name +
            QStringLiteral("\"? This will not delete your journal entries, only the saved search "
                           "lens."),
        QStringLiteral("Delete"), ChoiceButton::Role::Destructive);
}

// Syncs and swallows the answer: the menu shows nothing of a failed sync.
QCoro::Task<> syncInBackground(JournalService* journal) {
    auto sync = journal->syncWithServer();
    co_await sync;
}

} // namespace

VirtualNotebooksMenuController::VirtualNotebooksMenuController(OrganiserServices services,
                                                               ScreenAsker& asker,
                                                               OnSelected onSelected,
                                                               QObject* parent)
    : QObject(parent)
    , m_services(services)
    , m_asker(asker)
    , m_onSelected(std::move(onSelected)) {}

VirtualNotebooksMenuController::~VirtualNotebooksMenuController() {
    close();
}

void VirtualNotebooksMenuController::open() {
    // Started ahead of the sync, so the stored notebooks need not wait for the server.
    m_tasks.start(_loadNotebooks());
    m_tasks.start(_performAutoSync());
}

void VirtualNotebooksMenuController::close() {
    m_tasks.close();
}

QCoro::Task<> VirtualNotebooksMenuController::_loadNotebooks() {
    // A load requested after close() ends here, before it sets the loading flag or emits
    // changed().
    if (m_tasks.isClosed())
        co_return;
    const Guard self(this);
    m_isLoading = true;
    emit changed();
    // Filled locally because loads can overlap, for example when the sync ends before the first
    // load does; each finished one replaces m_notebooks as a whole.
    QList<VirtualNotebook> notebooks;
    try {
        auto loading = notebookrows::load(m_services.cQ, m_services.clock.now());
        notebooks = co_await loading;
    } catch (const std::exception& error) {
        // One bad row fails the whole list; the previous one stays.
        console::printLine(QStringLiteral("Error loading notebooks: ") + errorText(error));
        if (alive(self)) {
            m_isLoading = false;
            emit changed();
        }
        co_return;
    }
    if (!alive(self))
        co_return;
    m_notebooks = std::move(notebooks);
    m_isLoading = false;
    emit changed();
}

QCoro::Task<> VirtualNotebooksMenuController::_performAutoSync() {
    const Guard self(this);
    auto sync = m_services.journalService.syncWithServer();
    const bool synced = co_await sync;
    if (synced && alive(self))
        m_tasks.start(_loadNotebooks());
}

// The notebook is taken by value: a load may replace m_notebooks while the question is open, and
// id and name are still needed then.
QCoro::Task<> VirtualNotebooksMenuController::_deleteNotebook(VirtualNotebook notebook) {
    const Guard self(this);
    auto asking = m_asker.askChoice(deleteQuestion(notebook.name));
    const std::optional<int> answer = co_await asking;
    // An empty optional compares unequal to 1, so no answer counts as a refusal. Only the
    // controller's existence is tested: a confirmed deletion is still written after close(), and
    // just the reload and sync are skipped.
    if (!self || answer != 1)
        co_return;
    try {
        auto deleting = notebookrows::softDelete(
            m_services.cQ, notebook.id, encodings::localTimestampT(m_services.clock.now()));
        co_await deleting;
    } catch (const std::exception& error) {
        console::printLine(QStringLiteral("Error deleting notebook: ") + errorText(error));
        co_return;
    }
    if (!alive(self))
        co_return;
    m_tasks.start(_loadNotebooks());
    m_tasks.start(syncInBackground(&m_services.journalService));
}

// The query is handed over before closeRequested() is emitted. An empty callback is skipped, since
// calling an empty std::function throws.
void VirtualNotebooksMenuController::applyNotebook(const VirtualNotebook& notebook) {
    if (m_onSelected)
        m_onSelected(notebook.query);
    emit closeRequested();
}
