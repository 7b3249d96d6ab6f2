// The "More Options" commands that clear this device: Wipe Data and Factory Reset.
#include "home/home_menu_commands.h"

#include "home/home_controller.h"
#include "home/home_interactions.h"
#include "platform/console.h"
#include "platform/preferences_store.h"
#include "reminders/notification_service.h"
#include "store/c_query.h"
#include "sync/journal_service.h"
#include "sync/sync_wire.h"

namespace homemenu {

namespace {

// The warning about the changes that are lost; empty when there are none.
QString lostChangesText(int unsyncedChanges) {
    // Zero or less adds nothing, so the question then ends with its own text and no blank lines
    // trail it.
    if (unsyncedChanges <= 0)
        return QString();
    // The verb changes with the noun: 1 gives "1 change on this device has", 3 gives "3 changes on
    // this device have", and the ending added below fits both.
    const QString count = unsyncedChanges == 1
                              ? QStringLiteral("1 change on this device has")
                              : QStringLiteral("%1 changes on this device have").arg(unsyncedChanges);
    return QStringLiteral("\n\n") + count +
           QStringLiteral(" not reached the server yet and will be lost.");
}

// Shared by both questions, so the warning about lost changes and the preselected Cancel stay the
// same for each.
ChoiceQuestion destructiveQuestion(const QString& title, const QString& text,
                                   const QString& confirmLabel, int unsyncedChanges) {
    ChoiceQuestion question = ChoiceQuestion::confirmation(
        title, text + lostChangesText(unsyncedChanges), confirmLabel,
        ChoiceButton::Role::Destructive);
    question.defaultAnswer = 0; // Cancel
    return question;
}

} // namespace

// Adds the dirty rows of both tables in one statement, so a single number comes back: 3 entries
// and 2 reminders give one row holding 5. A failing read throws to the caller, which then clears
// nothing.
QCoro::Task<int> countUnsyncedChanges(CQuery* cQ) {
    const QString sql = QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM JOURNAL_ENTRIES WHERE ISDIRTY = 1) + "
        "(SELECT COUNT(*) FROM USER_REMINDERS WHERE ISDIRTY = 1)");
    auto counting = cQ->arrayQuery(sql);
    const QList<TextRow> rows = co_await counting;
    // No row at all counts as 0, which leaves the warning out of the question.
    co_return rows.isEmpty() ? 0 : rows.first().value(0).toInt();
}

ChoiceQuestion wipeDataQuestion(int unsyncedChanges) {
    return destructiveQuestion(
        QStringLiteral("Wipe Data?"),
        QStringLiteral("Every journal entry and reminder on this device will be deleted and their "
                       "notifications cancelled. Quick links and virtual notebooks stay. The next "
                       "sync brings back what the server holds."),
        QStringLiteral("Wipe Data"), unsyncedChanges);
}

ChoiceQuestion factoryResetQuestion(int unsyncedChanges) {
    return destructiveQuestion(
        QStringLiteral("Factory Reset?"),
        QStringLiteral("Every journal entry and reminder on this device will be deleted and their "
                       "notifications cancelled, this device will no longer be bound to your "
                       "account, and you will return to the login screen. Quick links and virtual "
                       "notebooks stay."),
        QStringLiteral("Factory Reset"), unsyncedChanges);
}

// Counts first and builds the question afterwards, which is why it takes a function making the
// question and not a finished one. The result is true only for an explicit confirmation while the
// screen still shows; cancelling, dismissing or closing the screen all give false.
QCoro::Task<bool> confirmClearing(CQuery* cQ, ScreenAsker* asker,
                                  ChoiceQuestion (*makeQuestion)(int unsyncedChanges),
                                  std::function<bool()> stillShown) {
    auto counting = countUnsyncedChanges(cQ);
    const int unsynced = co_await counting;
    // The screen may have closed during the count, and `asker` must not be used for a screen that
    // is gone.
    if (!stillShown())
        co_return false;
    auto asking = asker->askChoice(makeQuestion(unsynced));
    const std::optional<int> answer = co_await asking;
    // A dismissed question has no answer, and an empty optional never equals `kConfirm`. The
    // screen is checked again because it can close while the question is open.
    co_return stillShown() && answer == kConfirm;
}

// Takes the services as pointers and touches no screen, so it can run on after the screen has
// closed. The steps run one after another, and one that throws skips those after it.
QCoro::Task<> wipeLocalData(CQuery* cQ, JournalService* journal,
                            NotificationService* notifications, PreferencesStore* preferences) {
    // Comes before the deletes, so that a sync already under way does not bring its results into
    // the emptied tables.
    journal->discardSyncsInFlight();
    auto entries = cQ->execSql(QStringLiteral("DELETE FROM JOURNAL_ENTRIES"));
    co_await entries;
    auto reminders = cQ->execSql(QStringLiteral("DELETE FROM USER_REMINDERS"));
    co_await reminders;
    auto cancelling = notifications->cancelAllReminders();
    co_await cancelling;
    // With the rows gone, the next sync has to start from the beginning to fetch everything the
    // server holds, not just what changed since the last one.
    preferences->setString(prefkeys::kLastSyncTime, syncwire::kBeginningOfTime);
}

} // namespace homemenu

namespace {

QString errorText(const std::exception& error) {
    return QString::fromUtf8(error.what());
}

} // namespace

// Once confirmed, the data steps run to their end even when the screen closes meanwhile: stopping
// between the deletes and the reset of the sync time would keep the server's rows from coming
// back. Only what touches the screen checks that it still shows.

QCoro::Task<> HomeController::_wipeData() {
    // The services are taken into locals before the first wait: the controller may be gone when
    // the coroutine resumes, so the data steps must not reach them through `this`.
    const Guard self(this);
    CQuery* cQ = &m_services.cQ;
    JournalService* journal = &m_services.journalService;
    NotificationService* notifications = &m_services.notificationService;
    PreferencesStore* preferences = &m_services.preferences;
    try {
        // The check captures the guard by copy, not `this`, so it can still be asked after the
        // controller is gone.
        auto confirming = homemenu::confirmClearing(cQ, &m_asker, homemenu::wipeDataQuestion,
                                                    [self] { return alive(self); });
        if (!co_await confirming)
            co_return;
        auto wiping = homemenu::wipeLocalData(cQ, journal, notifications, preferences);
        co_await wiping;
    } catch (const std::exception& error) {
        console::printLine(QStringLiteral("Wipe Data failed: ") + errorText(error));
        co_return;
    }
    if (alive(self))
        co_await m_list._refreshDashboard();
}

QCoro::Task<> HomeController::_factoryReset() {
    const Guard self(this);
    CQuery* cQ = &m_services.cQ;
    JournalService* journal = &m_services.journalService;
    NotificationService* notifications = &m_services.notificationService;
    PreferencesStore* preferences = &m_services.preferences;
    // Held by value from the start, since it is needed only after the waits below, when the
    // controller may no longer exist.
    const ServerAccess server = m_services.journalService.server();
    try {
        auto confirming = homemenu::confirmClearing(cQ, &m_asker, homemenu::factoryResetQuestion,
                                                    [self] { return alive(self); });
        if (!co_await confirming)
            co_return;
        auto wiping = homemenu::wipeLocalData(cQ, journal, notifications, preferences);
        co_await wiping;
        // Reached only after the wipe went through: declining or a failed delete leaves the device
        // bound to its account.
        preferences->remove(prefkeys::kLockedUserId);
        // The session ends as on logging out: the server is asked to end it, and its token is
        // forgotten whatever the server does, so nothing sent after this carries it.
        auto ending = server.endSession();
        co_await ending;
    } catch (const std::exception& error) {
        console::printLine(QStringLiteral("Factory Reset failed: ") + errorText(error));
        co_return;
    }
    if (alive(self))
        m_interactions.showLogin();
}
