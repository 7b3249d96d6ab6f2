// The actions of an entry card: open, pin, cluttered flag, copy link, and hide or complete.
#include "home/home_card_actions.h"

#include "content/link_address.h"
#include "home/entry_card_rules.h"
#include "home/home_interactions.h"
#include "home/home_list.h"
#include "kit/screen_asker.h"
#include "kit/task_set.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "reminders/notification_ids.h"
#include "reminders/notification_service.h"
#include "reminders/recurrence_engine.h"
#include "store/c_query.h"
#include "store/encodings.h"
#include "store/recurrence_rule.h"
#include "sync/journal_service.h"

#include <QScopeGuard>

namespace {

// The value 1 of the Hide button is what openEntry() compares the answer with.
ChoiceQuestion alarmQuestion() {
    ChoiceQuestion question;
    question.title = QStringLiteral("Repeating Task");
    question.text = QStringLiteral("This task has an active alarm. To edit it safely, please hide "
                                   "this entry and create a new one.");
    question.buttons = {{QStringLiteral("Cancel"), 0, ChoiceButton::Role::Plain},
                        {QStringLiteral("Hide"), 1, ChoiceButton::Role::Destructive}};
    return question;
}

// Button values of the hide question, compared in _attemptHideEntry(); 0 is Cancel in both forms
// of it.
constexpr int kStopRepeating = 1;
constexpr int kHide = 2;

// Both forms give their plain hiding button the value kHide, so the caller tells them apart by its
// own repeating flag. Stop Repeating is offered only for a repeating entry.
ChoiceQuestion hideQuestion(bool repeating) {
    ChoiceQuestion question;
    if (repeating) {
        question.title = QStringLiteral("Repeating Task");
        question.text = QStringLiteral(
            "This is a repeating task. Do you want to hide today\u2019s task and generate the "
            "next one, or stop it from repeating entirely?");
        question.buttons = {
            {QStringLiteral("Cancel"), 0, ChoiceButton::Role::Plain},
            {QStringLiteral("Stop Repeating"), kStopRepeating, ChoiceButton::Role::Destructive},
            {QStringLiteral("Hide This Only"), kHide, ChoiceButton::Role::Primary}};
    } else {
        question.title = QStringLiteral("Delete Entry?");
        question.text =
            QStringLiteral("Permanently remove this entry from the current dashboard view.");
        question.buttons = {{QStringLiteral("Cancel"), 0, ChoiceButton::Role::Plain},
                            {QStringLiteral("Delete"), kHide, ChoiceButton::Role::Destructive}};
    }
    return question;
}

QString errorText(const std::exception& error) {
    return QString::fromUtf8(error.what());
}

} // namespace

// The asker, the interactions, the list and the task set come in by reference and stay the
// caller's, so they must exist as long as the actions use them.
HomeCardActions::HomeCardActions(HomeServices services, ScreenAsker& asker,
                                 HomeInteractions& interactions, HomeList& list, TaskSet& tasks,
                                 QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_asker(asker)
    , m_interactions(interactions)
    , m_list(list)
    , m_tasks(tasks) {}

// To be asked after a wait, before members are touched again. The guard is tested first because
// the task set can be reached only through an object that still exists.
bool HomeCardActions::alive(const Guard& self) {
    return self && !self->m_tasks.isClosed();
}

// Takes the entry by value, since a reference to a card's entry could dangle while the dialog or
// the editor is open. The guard is made before the first wait for the same reason.
QCoro::Task<> HomeCardActions::openEntry(HomeEntry entry) {
    const Guard self(this);
    if (entry.content.contains(QLatin1String("[Alarm:"))) {
        // Editing would leave the alarm of the old text armed.
        auto asking = m_asker.askChoice(alarmQuestion());
        const std::optional<int> answer = co_await asking;
        // Hiding then asks its own question, so the user still has to confirm there before
        // something is written.
        if (alive(self) && answer == 1)
            co_await _attemptHideEntry(entry);
        co_return;
    }
    EditorRequest request;
    request.entryId = entry.id;
    request.content = entry.content;
    request.date = entry.date;
    request.entryType = entry.type;
    request.assignedTo = entry.assignedTo;
    auto editing = m_interactions.openEditor(request);
    const QVariant result = co_await editing;
    // The type is checked as well as the value, because toBool() would also turn a non-zero number
    // or a text such as "true" into true. An editor closed without such a result leaves the list
    // as it was.
    if (alive(self) && result.typeId() == QMetaType::Bool && result.toBool())
        co_await m_list._refreshDashboard();
}

// The new value comes from the entry as the card held it, not from the database: 0 becomes 1, and
// any other value becomes 0.
QCoro::Task<> HomeCardActions::togglePin(HomeEntry entry) {
    const QString sql = QStringLiteral(
        "UPDATE JOURNAL_ENTRIES SET IS_PINNED = ?, ISDIRTY = 1, UPDATEDAT = ? WHERE ENTRYID = ?");
    const QString pinned = entry.isPinned == 0 ? QStringLiteral("1") : QStringLiteral("0");
    auto update = updateFromCard(sql, pinned, entry.id);
    co_await update;
}

// The new flags are computed from the card's copy of the entry, so the whole SYNC_FLAGS text is
// overwritten with that copy after the flip.
QCoro::Task<> HomeCardActions::toggleClutteredFlag(HomeEntry entry) {
    const QString sql = QStringLiteral(
        "UPDATE JOURNAL_ENTRIES SET SYNC_FLAGS = ?, ISDIRTY = 1, UPDATEDAT = ? WHERE ENTRYID = ?");
    auto update = updateFromCard(sql, cardrules::toggledClutterFlags(entry.syncFlags), entry.id);
    co_await update;
}

// Shared by the pin and cluttered buttons. The statement must have three placeholders in this
// order: the new value, the update time and the entry id. The strings are taken by value so that
// they live in this coroutine across the wait.
QCoro::Task<> HomeCardActions::updateFromCard(QString sql, QString value, QString entryId) {
    const Guard self(this);
    const QList<SqlValue> params{value, encodings::utcTimestampT(m_services.clock.now()), entryId};
    try {
        auto update = m_services.cQ.execSql(sql, params);
        co_await update;
    } catch (const std::exception&) {
        co_return; // nothing shown, nothing refreshed
    }
    // The write may finish after the screen has closed; the signal is then left out, as the object
    // may no longer exist.
    if (alive(self))
        emit entryChanged();
}

// Contains no wait, so it runs to its end in the call that starts it and needs no guard on this. A
// closed screen suppresses the messages but not the copying.
QCoro::Task<> HomeCardActions::copyLink(HomeEntry entry) {
    if (!cardrules::hasValidId(entry)) {
        if (!m_tasks.isClosed())
            m_asker.showBrief(QStringLiteral("Cannot link to an unsaved entry."),
                                     BriefTone::Plain, 4000);
        co_return;
    }
    // The id is trimmed here because hasValidId() judges the trimmed form, and spaces would
    // otherwise end up in the link.
    m_services.clipboard.setPlainText(
        links::entryLink(m_services.serverBaseUrl, entry.id.trimmed()));
    if (!m_tasks.isClosed())
        m_asker.showBrief(QStringLiteral("Link copied to clipboard!"), BriefTone::Plain,
                                 4000);
}

// Runs in three stages: read the stored rule, ask the question that fits it, then write. Until the
// answer arrives a closed screen ends the work; afterwards the steps use the local copy of the
// services, and the guard decides only whether the screen hears of the outcome.
QCoro::Task<> HomeCardActions::_attemptHideEntry(HomeEntry entry) {
    const Guard self(this);
    // The services outlive the screen: once the user has answered, the work is finished even if
    // the screen closes on the way.
    const HomeServices services = m_services;
    const QString id = entry.id.trimmed();
    const bool validId = cardrules::hasValidId(entry);

    // One hide at a time per entry: a second click on the bin while the first is still asking or
    // writing would otherwise open a second dialog and make a second next occurrence.
    const QString hideKey = validId ? id : QStringLiteral("content:") + entry.content;
    if (m_hidesInFlight.contains(hideKey))
        co_return;
    m_hidesInFlight.insert(hideKey);
    // Releases the key on each way out, whether by an early return, an error or the normal end;
    // otherwise the entry could not be hidden again from this screen. The key is captured by value
    // and the guard is tested because the object may be gone by then.
    const auto release = qScopeGuard([self, hideKey] {
        if (self)
            self->m_hidesInFlight.remove(hideKey);
    });

    // The rule is read from the database instead of the card, whose copy may be out of date. A
    // missing id, a missing row or a failed read leaves "NONE" and so leads to the plain question.
    QString rule = QStringLiteral("NONE");
    if (validId) {
        try {
            auto reading = services.cQ.arrayQuery(
                QStringLiteral("SELECT RECURRENCE_RULE FROM JOURNAL_ENTRIES WHERE ENTRYID = ?"),
                QStringList{id});
            const QList<TextRow> rows = co_await reading;
            if (!rows.isEmpty())
                rule = rows.first().value(0);
        } catch (const std::exception&) {
            // read as not repeating
        }
        // The question below goes through m_asker, so the object has to exist still and its screen
        // must be open.
        if (!alive(self))
            co_return;
    }
    const bool repeating = encodings::isRepeatingRule(rule);

    auto asking = m_asker.askChoice(hideQuestion(repeating));
    const std::optional<int> answer = co_await asking;
    // A dialog closed without an answer counts as Cancel, and nothing has been written up to here.
    if (!answer || *answer == 0)
        co_return;

    try {
        if (validId) {
            // The reminder is cancelled before the row changes, so if cancelling throws, the entry
            // is not hidden. The notification is found by a hash of the trimmed id.
            auto cancel =
                services.notificationService.cancelReminder(reminders::notificationIdHash(id));
            co_await cancel;
        }
        // Records that the recurrence engine has dealt with the row. If the row was not found it
        // stays false, and the ordinary hide further down runs instead.
        bool hidden = false;
        if (*answer == kHide && repeating && validId) {
            auto reading = services.cQ.arrayQuery(
                QStringLiteral("SELECT ENTRYCONTENT, ENTRYDATE, ENTRY_TYPE, RECURRENCE_RULE, "
                               "WEEKEND_BEHAVIOR FROM JOURNAL_ENTRIES WHERE ENTRYID = ?"),
                QStringList{id});
            const QList<TextRow> rows = co_await reading;
            if (!rows.isEmpty()) {
                KeyedRow task;
                // Must list the names in the order of the SELECT above, because value i of the row
                // is stored under name i. A new column needs a change in both places and in the
                // loop's limit.
                const char* columns[] = {"ENTRYCONTENT", "ENTRYDATE", "ENTRY_TYPE",
                                         "RECURRENCE_RULE", "WEEKEND_BEHAVIOR"};
                for (int i = 0; i < 5; ++i)
                    task.set(QLatin1String(columns[i]), rows.first().value(i));
                auto completing = RecurrenceEngine::completeAndHide(
                    id, task,
                    RecurrenceServices{services.cQ, services.notificationService, services.clock});
                co_await completing;
                hidden = true;
            }
        }
        // Here the answer can only be kHide: without a valid id the rule stayed "NONE", so Stop
        // Repeating was not offered.
        if (!validId) {
            // Without an id the row is found by its content; every row with exactly that content
            // is hidden.
            const QList<SqlValue> params{entry.content};
            auto hide = services.cQ.execSql(
                QStringLiteral(
                    "UPDATE JOURNAL_ENTRIES SET ISHIDDEN = 1, ISDIRTY = 1 WHERE ENTRYCONTENT = ?"),
                params);
            co_await hide;
        } else if (*answer == kStopRepeating) {
            const QList<SqlValue> params{id};
            // Hiding and clearing the rule happen in one statement, so the row cannot end up
            // hidden with its old rule or visible without it.
            auto hide = services.cQ.execSql(
                QStringLiteral("UPDATE JOURNAL_ENTRIES SET ISHIDDEN = 1, ISDIRTY = 1, "
                               "RECURRENCE_RULE = 'NONE' WHERE ENTRYID = ?"),
                params);
            co_await hide;
        } else if (!hidden) {
            // Reached for an entry that does not repeat, and for a repeating one whose row was not
            // found above.
            auto hide = services.journalService.hideEntry(id);
            co_await hide;
        }
    } catch (const std::exception& error) {
        // After a failure entryChanged is not sent, so the screen gets the error message in place
        // of a refresh.
        if (alive(self))
            m_asker.showBrief(QStringLiteral("Error: ") + errorText(error), BriefTone::Error,
                                     4000);
        co_return;
    }
    // Sent once the writing is done, so a listener that reads the list again finds the hidden row.
    if (alive(self))
        emit entryChanged();
}
