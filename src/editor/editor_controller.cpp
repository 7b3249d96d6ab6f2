/*
 * Carries out the editor screen's actions as coroutines, passing work to the services and results
 * to the interactions object or the asker. Saving, inserting a link and loading a linked entry
 * each take a guard before they suspend and test it before touching the controller again, since it
 * may be closed or destroyed meanwhile. A followed link either leads to a database lookup and a
 * preview or goes to the URL launcher.
 */
#include "editor/editor_controller.h"

#include "content/entry_content.h"
#include "content/link_address.h"
#include "editor/editor_interactions.h"
#include "kit/screen_asker.h"
#include "platform/console.h"
#include "platform/url_launcher.h"
#include "store/c_query.h"
#include "sync/journal_service.h"

#include <QUrl>

#include <exception>

EditorController::EditorController(EditorParameters parameters, EditorServices services,
                                   ScreenAsker& asker, EditorInteractions& interactions,
                                   QObject* parent)
    : QObject(parent)
    , m_parameters(std::move(parameters))
    , m_services(services)
    , m_asker(asker)
    , m_interactions(interactions) {}

EditorController::~EditorController() {
    close();
}

void EditorController::close() {
    m_tasks.close();
}

QString EditorController::titleFor(bool newEntry, EntryType entryType) {
    const bool task = entryType == EntryType::Task;
    if (newEntry)
        return task ? QStringLiteral("New Task") : QStringLiteral("New Note or Journal Entry");
    return task ? QStringLiteral("Edit Task") : QStringLiteral("Edit Entry");
}

QString EditorController::title() const {
    return titleFor(!m_parameters.entryId.has_value(), m_parameters.entryType);
}

RichDocument EditorController::initialDocument() const {
    // Absent content is read as empty, so a new entry opens as one empty line.
    return entry_content::loadForEditing(m_parameters.content.value_or(QString()));
}

QString EditorController::initialShareText() const {
    return m_parameters.assignedTo.value_or(QString());
}

void EditorController::setSaving(bool saving) {
    m_saving = saving;
    emit changed();
}

QCoro::Task<> EditorController::save(RichDocument document, QString shareWith) {
    // Nothing suspends between this test and setSaving(true), so a second press finds the flag
    // already set.
    if (document.isEmpty() || m_saving || isClosed())
        co_return;
    setSaving(true);
    Guard self(this);
    // A new entry has no id yet and is sent with "0".
    const QString entryId = m_parameters.entryId.value_or(QStringLiteral("0"));
    QCoro::Task<bool> saving =
        m_services.journalService.saveRichEntry(shareWith.trimmed(), document.toJsonText(),
                                                entryId, m_parameters.entryType, m_parameters.date);
    const bool saved = co_await std::move(saving);
    // A screen closed meanwhile lets the save finish and says nothing; it must not close
    // whichever screen is on top now.
    if (!self)
        co_return;
    // Comes before the closed check, so the flag is cleared on a closed controller that still
    // exists.
    setSaving(false);
    if (isClosed())
        co_return;
    if (saved) {
        m_interactions.closeSaved();
        co_return;
    }
    m_asker.showBrief(QStringLiteral("Error saving entry."), BriefTone::Plain,
                      ScreenAsker::kBriefDurationMs);
}

QCoro::Task<> EditorController::insertLink(QString selectedText) {
    LinkPrompt prompt;
    prompt.title = std::move(selectedText);
    prompt.address = QStringLiteral("https://");
    // Captures nothing, so the prompt can call it whatever has become of the controller. It
    // applies the same trimming as the code after the answer.
    prompt.accepts = [](const QString& title, const QString& address) {
        return !title.trimmed().isEmpty() && !links::insertedLinkAddress(address).isEmpty();
    };

    Guard self(this);
    QCoro::Task<std::optional<LinkAnswer>> asking = m_asker.askForLink(std::move(prompt));
    const std::optional<LinkAnswer> answer = co_await std::move(asking);
    if (!alive(self) || !answer)
        co_return;
    const QString title = answer->title.trimmed();
    const QString address = links::insertedLinkAddress(answer->address);
    // Tested again on the final values, so the insertion does not depend on the prompt having used
    // `accepts`.
    if (title.isEmpty() || address.isEmpty())
        co_return;
    m_interactions.insertLink(title, address);
    m_asker.showBrief(QStringLiteral("Link inserted!"), BriefTone::Plain,
                      ScreenAsker::kBriefDurationMs);
}

QCoro::Task<> EditorController::followLink(std::optional<QString> address) {
    if (!address || isClosed())
        co_return;
    // Must come first: linkedEntryId compares the prefix exactly, so an entry link with a doubled
    // scheme would be taken for a web address.
    const QString target = links::withoutDoubledHttps(*address);
    const std::optional<QString> entryId =
        links::linkedEntryId(target, m_services.journalService.server().serverBaseUrl);
    if (!entryId) {
        launchWebAddress(target);
        co_return;
    }
    QCoro::Task<> showing = showLinkedEntry(*entryId);
    co_await std::move(showing);
}

QCoro::Task<> EditorController::showLinkedEntry(QString entryId) {
    Guard self(this);
    const QString sql =
        QStringLiteral("SELECT ENTRYCONTENT FROM JOURNAL_ENTRIES WHERE ENTRYID = ?");
    // The id is whatever followed the prefix in the link; binding it to the placeholder keeps it
    // out of the SQL text.
    const QStringList params{entryId};
    QList<TextRow> rows;
    try {
        QCoro::Task<QList<TextRow>> query = m_services.cQ.arrayQuery(sql, params);
        rows = co_await std::move(query);
    } catch (const std::exception& error) {
        // Uses no member, so it needs no guard test although the controller may be gone by now.
        console::printLine(QStringLiteral("Error loading linked entry: ") +
                           QString::fromUtf8(error.what()));
        co_return;
    }
    if (!alive(self))
        co_return;
    // Also reached when the link carries an id that never existed, or an empty one without a
    // matching row.
    if (rows.isEmpty()) {
        m_asker.showBrief(QStringLiteral("Linked entry no longer exists."), BriefTone::Plain,
                          ScreenAsker::kBriefDurationMs);
        co_return;
    }
    // Column 0 is ENTRYCONTENT, the only one selected. Content that fails to load as a Delta still
    // appears, as plain text.
    m_interactions.showLinkedEntry(entry_content::loadForPreview(rows.first().value(0)));
}

void EditorController::openFromPreview(const QString& address) {
    // Unlike launchWebAddress, this parses in QUrl's default tolerant mode and does not ask
    // canLaunch first.
    m_services.urlLauncher.launch(QUrl(address));
}

void EditorController::launchWebAddress(const QString& address) {
    // Strict mode makes a malformed address invalid instead of letting QUrl correct it; such an
    // address, or one without a program, is dropped without a message.
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || !m_services.urlLauncher.canLaunch(url))
        return;
    m_services.urlLauncher.launch(url);
}
