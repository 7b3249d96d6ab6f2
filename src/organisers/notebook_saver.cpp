/*
 * Takes the current search through a check, a name dialog, an insert and a closing message. The
 * coroutine waits twice, for the dialog and for the insert, and tests the guard after each wait,
 * since the saver may be closed or destroyed meanwhile. Closed during the dialog, it stores
 * nothing; closed during the insert, it shows no message and emits no signal.
 */
#include "organisers/notebook_saver.h"

#include "kit/screen_asker.h"
#include "organisers/notebook_query.h"
#include "organisers/notebook_rows.h"
#include "organisers/organiser_dialogs.h"
#include "platform/clock.h"
#include "store/encodings.h"

NotebookSaver::NotebookSaver(CQuery& cQ, const Clock& clock, ScreenAsker& asker,
                             OrganiserDialogs& dialogs, QObject* parent)
    : QObject(parent)
    , m_cQ(cQ)
    , m_clock(clock)
    , m_asker(asker)
    , m_dialogs(dialogs) {}

NotebookSaver::~NotebookSaver() {
    close();
}

void NotebookSaver::close() {
    m_tasks.close();
}

QCoro::Task<> NotebookSaver::_saveCurrentSearchAsNotebook(QString searchFieldText,
                                                          TypeFilter typeFilter) {
    const Guard self(this);
    const QString term = searchFieldText.trimmed();
    // Blanks alone with the filter All are refused; the same blanks with a narrower filter pass,
    // and the filter alone makes the notebook.
    if (term.isEmpty() && typeFilter == TypeFilter::All) {
        m_asker.showBrief(QStringLiteral("Add a search term or filter to save a notebook."),
                          BriefTone::Plain, ScreenAsker::kBriefDurationMs);
        co_return;
    }
    auto asking = m_dialogs.askNotebookName();
    const std::optional<QString> typed = co_await asking;
    if (!alive(self) || !typed)
        co_return;
    const QString name = typed->trimmed();
    if (name.isEmpty())
        co_return;

    NotebookQuery query;
    // Set even when the term is empty, so a notebook made from a filter alone stores "" and not
    // null.
    query.searchText = term;
    if (const std::optional<EntryType> type = entryTypeOf(typeFilter))
        query.entryType = storedEntryType(*type);
    // The id and the timestamp are taken after the dialog has closed, so they tell when the name
    // was confirmed, not when it was asked for.
    const notebookrows::NewNotebook notebook{encodings::newRowId(m_clock), name,
                                             query.toPayloadText(),
                                             encodings::localTimestampT(m_clock.now())};
    try {
        auto inserting = notebookrows::insert(m_cQ, notebook);
        co_await inserting;
    } catch (const std::exception& error) {
        if (alive(self))
            m_asker.showBrief(QStringLiteral("Error saving notebook: ") +
                                  QString::fromUtf8(error.what()),
                              BriefTone::Error, ScreenAsker::kBriefDurationMs);
        co_return;
    }
    if (!alive(self))
        co_return;
    m_asker.showBrief(QStringLiteral("Notebook \"") + name + QStringLiteral("\" saved!"),
                      BriefTone::Plain, ScreenAsker::kBriefDurationMs);
    emit notebookSaved();
}
