/*
 * Drives several devices of one user against an in-process sync server with seeded random steps
 * and stops at the first broken invariant. A step moves the clocks, then makes a local change,
 * syncs, restarts the server or settles; after it, unsynced saves are checked against a model of
 * what was written. Settling syncs the devices with nothing in flight, then compares their tables
 * with one another, with the server's rows and with the model. One random generator, one model and
 * one report are shared by all of this, and an entry in the report's faults is the signal to stop.
 */
#include "syncfuzz/sync_fuzzer.h"

#include "support/console_capture.h"
#include "support/in_process_server.h"
#include "support/run_task.h"
#include "syncfuzz/fuzz_device.h"
#include "syncfuzz/fuzz_model.h"
#include "syncfuzz/server_rows_reader.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QTextStream>
#include <QCoroTimer>

#include <chrono>
#include <memory>
#include <random>
#include <vector>

namespace syncfuzz {
namespace {

const QString kUser = QStringLiteral("fuzz");
const QString kPassword = QStringLiteral("pw of fuzz");
// checkEntries tells a conflict copy from an ordinary entry by this text alone, so it must match
// the wording found inside the copies.
const QString kConflictNote = QStringLiteral("Conflicting edit from ");

// The columns sync carries, per table; IS_PINNED, ISDIRTY and an entry's ISDELETED stay local.
struct SyncedTable {
    const char* table;
    const char* kind; // the model's name for its values; empty for entries
    const char* idColumn;
    const char* valueColumn; // the column that carries the marker
    // syncedRowsSql splits this list on a comma and one space, so the names must be separated in
    // just that way.
    const char* syncedColumns;
};
const SyncedTable kTables[] = {
    {"JOURNAL_ENTRIES", "", "ENTRYID", "ENTRYCONTENT",
     "ENTRYID, ENTRYCONTENT, ENTRYDATE, ISHIDDEN, UPDATEDAT, ENTRY_TYPE, RECURRENCE_RULE, "
     "WEEKEND_BEHAVIOR, ASSIGNED_TO, PARENT_ENTRY_ID, SYNC_FLAGS"},
    {"USER_REMINDERS", "reminder", "REMINDERID", "TITLE",
     "REMINDERID, TITLE, BODY, HOUR, MINUTE, RECURRENCE_RULE, TARGET_YEAR, TARGET_MONTH, "
     "TARGET_DAY, WEEKDAYS, SHIFT_TO_FRIDAY, SHOW_ON_CALENDAR, UPDATEDAT, ISDELETED, SYNC_FLAGS, "
     "IS_ACTIVE"},
    {"USER_URLS", "link", "URL_ID", "TITLE", "URL_ID, TITLE, URL, UPDATEDAT, ISDELETED"},
    {"VIRTUAL_NOTEBOOKS", "notebook", "NOTEBOOK_ID", "NAME",
     "NOTEBOOK_ID, NAME, QUERY_PAYLOAD, ICON, SORT_ORDER, UPDATEDAT, ISDELETED"},
};

// One text per row. NULL reads as the empty text: the wire carries both as "", and the program
// reads both alike.
QString syncedRowsSql(const SyncedTable& table) {
    // For USER_URLS this gives SELECT IFNULL(URL_ID, '') || '|' || IFNULL(TITLE, '') and so on,
    // ordered by URL_ID. Without IFNULL a single NULL would turn the whole joined text into NULL
    // and hide the other columns. The ordering lets the rows of two devices be compared position
    // by position.
    QStringList columns;
    for (const QString& column : QString::fromLatin1(table.syncedColumns).split(QStringLiteral(", ")))
        columns.append(QStringLiteral("IFNULL(%1, '')").arg(column));
    return QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
        .arg(columns.join(QStringLiteral(" || '|' || ")), QLatin1String(table.table),
             QLatin1String(table.idColumn));
}

// An object serves one run: the report, the model and the marker count start at construction, and
// run() does not reset them.
class FuzzRun {
public:
    explicit FuzzRun(const FuzzOptions& options)
        : m_options(options)
        , m_random(options.seed) {}

    FuzzReport run() {
        m_clock.start();
        if (!m_server.start())
            return failedAtStart(QStringLiteral("the server could not start"));
        // The clocks start at the present moment, a little apart, and each moves on by itself.
        const QDateTime start(QDate(2026, 6, 1), QTime(8, 0), Qt::UTC);
        // The draw less 60,000 lies between -60,000 and 59,999 ms, so clocks start within a minute
        // either side of 08:00 UTC. A draw of 90,000 starts a device at 08:00:30.
        for (int i = 0; i < m_options.devices; ++i)
            m_devices.push_back(std::make_unique<FuzzDevice>(
                i, m_server.baseUrl(), start.addMSecs(pick(120'000) - 60'000)));
        // Device 0 creates the account that the others log in to, so it has to go first. Both
        // calls return an empty text on success and the reason otherwise.
        if (const QString refusal = m_devices[0]->registerAs(kUser, kPassword); !refusal.isEmpty())
            return failedAtStart(QStringLiteral("registration refused: ") + refusal);
        for (int i = 1; i < m_options.devices; ++i)
            if (const QString refusal = m_devices[i]->logIn(kUser, kPassword); !refusal.isEmpty())
                return failedAtStart(QStringLiteral("login refused: ") + refusal);

        for (m_step = 1; m_step <= m_options.steps && m_report.faults.isEmpty(); ++m_step) {
            runStep();
            if (m_report.faults.isEmpty())
                checkUnsyncedSaves();
            // Also set when the step just failed, so the count includes the failing step.
            m_report.steps = m_step;
            if (m_options.progressEvery > 0 && m_step % m_options.progressEvery == 0)
                QTextStream(stdout) << "step " << m_step << ": " << m_report.summary() << Qt::endl;
        }
        // The run ends with a quiet check whatever the last step was. The loop has moved m_step
        // one past the end by then, so a fault found here after 1000 steps is reported as step
        // 1001.
        if (m_report.faults.isEmpty())
            settle();
        // The devices go before the server, because their open connections would hold up its stop.
        m_devices.clear();
        m_server.stop();
        return m_report;
    }

private:
    FuzzReport failedAtStart(const QString& why) {
        m_report.faults.append(why);
        return m_report;
    }

    // Gives 0 to n - 1, and n must be above 0. The choices of the run come from this one
    // generator, so adding, removing or moving a draw changes what an existing seed does from that
    // point on.
    int pick(int n) { return static_cast<int>(m_random() % static_cast<std::uint64_t>(n)); }
    bool chance(int percent) { return pick(100) < percent; }
    FuzzDevice& anyDevice() { return *m_devices[pick(static_cast<int>(m_devices.size()))]; }
    // Steps forward by 1 to size - 1 places and wraps, so it cannot land on the device it was
    // given. With three devices, device 2 and a draw of 1, (2 + 1 + 1) % 3 gives device 1. It
    // needs at least two devices, and index() must equal the position in m_devices.
    FuzzDevice& otherDevice(const FuzzDevice& than) {
        const int others = static_cast<int>(m_devices.size()) - 1;
        const int chosen = (than.index() + 1 + pick(others)) % static_cast<int>(m_devices.size());
        return *m_devices[chosen];
    }

    // Only the first fault is kept, since later ones may just follow from it. The list can still
    // hold up to six lines, so callers ask whether it is empty and do not count it.
    void fault(const QString& what) {
        if (!m_report.faults.isEmpty())
            return;
        m_report.faults.append(QStringLiteral("seed %1, step %2: %3")
                                   .arg(m_options.seed)
                                   .arg(m_step)
                                   .arg(what));
        const QStringList lines = m_console.lines();
        // Adds the last five console lines at most: with 12 lines it starts at index 7, and with 3
        // the maximum keeps the start at 0.
        for (qsizetype i = std::max<qsizetype>(0, lines.size() - 5); i < lines.size(); ++i)
            m_report.faults.append(QStringLiteral("  console: ") + lines[i]);
    }

    void trace(const QString& what) {
        if (m_options.trace)
            QTextStream(stderr) << m_clock.elapsed() << " ms, step " << m_step << ": " << what
                                << Qt::endl;
    }

    // Marker number 17, made for device 2, is mk2x17k. The counter is shared by the devices, so no
    // marker repeats within a run. The closing k keeps mk2x1k from matching the beginning of
    // mk2x17k.
    QString newMarker(const FuzzDevice& device) {
        return QStringLiteral("mk%1x%2k").arg(device.index()).arg(++m_markers);
    }
    // The doubled backslash puts a backslash and an n into the text, which JSON reads as a line
    // break. A raw line break inside a JSON string would be invalid.
    static QString entryText(const QString& marker) {
        return QStringLiteral("[{\"insert\":\"%1 written\\n\"}]").arg(marker);
    }

    void runStep() {
        // Adds 1 to 3000 ms to each clock by a separate draw, so every clock moves on in a step
        // but the distances between them drift.
        for (auto& device : m_devices)
            device->advanceClock(1 + pick(3000));
        // Out of 100 steps about 45 are local changes, 48 steered syncs, 2 server restarts and 5
        // settles.
        const int roll = pick(100);
        if (roll < 45) {
            testsupport::runTask(localChange(anyDevice()));
        } else if (roll < 93) {
            testsupport::runTask(syncOnce(anyDevice(), true));
        } else if (roll < 95) {
            restartServer();
        } else {
            settle();
        }
    }

    // A random entry id of the device that `where` selects, or empty.
    QString anyId(FuzzDevice& device, const QString& sql) {
        // The callers' queries sort by id because SQLite promises no row order without it, and the
        // same draw could then choose another row. An empty result uses up no draw.
        const QStringList ids = device.column(sql);
        return ids.isEmpty() ? QString() : ids[pick(static_cast<int>(ids.size()))];
    }

    // Called for a plain step and also from inside a sync in flight. The shares are 25 create, 25
    // edit, 8 hide, 6 complete, 6 pin, 12 reminder, 9 link and 9 notebook. A change that finds no
    // suitable row does nothing but is still counted in the report. The model hears of a saved
    // entry or reminder only after the device has confirmed it, so a refused save leaves no false
    // expectation behind.
    QCoro::Task<> localChange(FuzzDevice& device) {
        ++m_report.edits;
        const int roll = pick(100);
        if (roll < 25) {
            const QString marker = newMarker(device);
            auto creating = device.createEntry(entryText(marker), chance(25));
            const QString id = co_await creating;
            if (id.isEmpty()) {
                fault(QStringLiteral("device %1 could not save a new entry").arg(device.index()));
                co_return;
            }
            m_model.textSaved(marker, QString());
            m_model.pendingSave(device.index(), id, marker);
            trace(QStringLiteral("device %1 created %2 with %3").arg(device.index()).arg(id, marker));
        } else if (roll < 50) {
            const QString id = anyId(device, QStringLiteral("SELECT ENTRYID FROM JOURNAL_ENTRIES "
                                                            "ORDER BY ENTRYID"));
            if (id.isEmpty())
                co_return;
            // Read before the edit replaces the text. The model gets it as the text that the new
            // one was written over.
            const QString parent = markerIn(device.contentOf(id).value_or(QString()));
            const QString marker = newMarker(device);
            auto editing = device.editEntry(id, entryText(marker));
            if (!co_await editing) {
                fault(QStringLiteral("device %1 could not save entry %2").arg(device.index()).arg(id));
                co_return;
            }
            m_model.textSaved(marker, parent);
            m_model.pendingSave(device.index(), id, marker);
            trace(QStringLiteral("device %1 edited %2 from %3 to %4")
                      .arg(device.index())
                      .arg(id, parent, marker));
        } else if (roll < 58) {
            const QString id = anyId(device, QStringLiteral("SELECT ENTRYID FROM JOURNAL_ENTRIES "
                                                            "WHERE ISHIDDEN = 0 ORDER BY ENTRYID"));
            if (!id.isEmpty()) {
                auto hiding = device.hideEntry(id);
                co_await hiding;
                trace(QStringLiteral("device %1 hid %2").arg(device.index()).arg(id));
            }
        } else if (roll < 64) {
            const QString id = anyId(
                device, QStringLiteral("SELECT ENTRYID FROM JOURNAL_ENTRIES WHERE ISHIDDEN = 0 "
                                       "AND RECURRENCE_RULE = 'DAILY' ORDER BY ENTRYID"));
            if (id.isEmpty())
                co_return;
            const QString marker = markerIn(device.contentOf(id).value_or(QString()));
            auto completing = device.completeRepeatingTask(id);
            const QString next = co_await completing;
            if (next.isEmpty()) {
                fault(QStringLiteral("device %1 made no next occurrence of %2")
                          .arg(device.index())
                          .arg(id));
                co_return;
            }
            // The next occurrence carries the same text, so no new marker is made. Recording the
            // completion raises the number of entries in which checkEntries accepts this marker.
            m_model.taskCompleted(marker);
            m_model.pendingSave(device.index(), next, marker);
            trace(QStringLiteral("device %1 completed %2, next %3")
                      .arg(device.index())
                      .arg(id, next));
        } else if (roll < 70) {
            const QString id = anyId(device, QStringLiteral("SELECT ENTRYID FROM JOURNAL_ENTRIES "
                                                            "ORDER BY ENTRYID"));
            // Pins are not synced, so the model is not told and the comparison of devices leaves
            // them out.
            if (!id.isEmpty())
                device.setPinned(id, chance(60));
        } else if (roll < 82) {
            // An empty id asks for a new reminder. That happens for half of the draws, and also
            // when the device has no reminder to rewrite.
            const QString id = chance(50) ? QString()
                                          : anyId(device, QStringLiteral(
                                                              "SELECT REMINDERID FROM "
                                                              "USER_REMINDERS ORDER BY REMINDERID"));
            const QString marker = newMarker(device);
            auto saving = device.saveReminder(id, QStringLiteral("Reminder ") + marker);
            const QString saved = co_await saving;
            // Rewriting a reminder must give back the same id; another one would mean that a
            // second row was made in its place.
            if (saved.isEmpty() || (!id.isEmpty() && saved != id)) {
                fault(QStringLiteral("device %1 could not save reminder '%2'")
                          .arg(device.index())
                          .arg(id));
                co_return;
            }
            m_model.valueGiven(QStringLiteral("reminder"), saved, marker);
        } else if (roll < 91) {
            auto changing = addOrDelete(device, kLinks);
            co_await changing;
        } else {
            auto changing = addOrDelete(device, kNotebooks);
            co_await changing;
        }
    }

    // Links and notebooks: rows that are added and deleted, never edited.
    struct Organiser {
        const char* kind;
        const char* liveIds; // the ids not deleted
        const char* namePrefix;
        // Pointers to the device's methods let addOrDelete serve both kinds of row with one body.
        QCoro::Task<> (FuzzDevice::*add)(QString, QString);
        QCoro::Task<> (FuzzDevice::*remove)(QString);
    };
    static constexpr Organiser kLinks{
        "link", "SELECT URL_ID FROM USER_URLS WHERE ISDELETED = 0 ORDER BY URL_ID", "Link ",
        &FuzzDevice::addLink, &FuzzDevice::deleteLink};
    static constexpr Organiser kNotebooks{
        "notebook",
        "SELECT NOTEBOOK_ID FROM VIRTUAL_NOTEBOOKS WHERE ISDELETED = 0 ORDER BY NOTEBOOK_ID",
        "Notebook ", &FuzzDevice::addNotebook, &FuzzDevice::deleteNotebook};

    QCoro::Task<> addOrDelete(FuzzDevice& device, Organiser organiser) {
        const QString id = anyId(device, QLatin1String(organiser.liveIds));
        if (!id.isEmpty() && chance(35)) {
            // The model is not told of a deletion. A deleted row stays in its table with ISDELETED
            // set, and checkValues still expects its id there.
            auto deleting = (device.*organiser.remove)(id);
            co_await deleting;
            co_return;
        }
        const QString newId = device.newRowId();
        const QString marker = newMarker(device);
        auto adding = (device.*organiser.add)(newId, QLatin1String(organiser.namePrefix) + marker);
        co_await adding;
        m_model.valueGiven(QLatin1String(organiser.kind), newId, marker);
    }

    // One sync of `device`. A steered one may edit on the device or run another device's sync
    // while its request is in flight, or lose its reply.
    QCoro::Task<> syncOnce(FuzzDevice& device, bool steered) {
        bool lost = false;
        if (steered) {
            SteeredHttpClient& http = device.http();
            const int roll = pick(100);
            SteeredHttpClient::Moment act;
            // About 35 of 100 steered syncs get local changes in flight, 20 get another device's
            // sync, and the rest run without either.
            if (roll < 35) {
                ++m_report.inFlightEdits;
                act = [this, &device]() -> QCoro::Task<> {
                    trace(QStringLiteral("device %1 in flight: changes").arg(device.index()));
                    const int changes = 1 + pick(3);
                    for (int i = 0; i < changes; ++i) {
                        auto changing = localChange(device);
                        co_await changing;
                    }
                };
            } else if (roll < 55 && m_devices.size() > 1) {
                ++m_report.overlappingSyncs;
                FuzzDevice& other = otherDevice(device);
                act = [this, &other]() -> QCoro::Task<> {
                    trace(QStringLiteral("in flight: device %1 syncs").arg(other.index()));
                    // The inner sync is unsteered, so overlaps go one level deep and cannot start
                    // further ones.
                    auto syncing = syncOnce(other, false);
                    co_await syncing;
                };
            }
            if (act) {
                // The upload's body is fixed in both cases. Acting before the send lets another
                // device reach the server first; acting after the reply makes the answer older
                // than what has happened since.
                if (chance(50))
                    http.beforeSend = act;
                else
                    http.afterReply = act;
            }
            if (chance(6)) {
                lost = true;
                http.loseReply = true;
                ++m_report.lostReplies;
                // Half of the lost replies are lost because the server stopped after it had
                // stored the upload and before the device read its answer.
                if (!http.afterReply && chance(50)) {
                    ++m_report.stopsBeforeReplying;
                    http.afterReply = [this]() -> QCoro::Task<> {
                        // This runs inside the reply's finished signal; restarting drops every
                        // device's network manager, which would delete the reply under it. Let
                        // the signal return first.
                        auto later = QCoro::sleepFor(std::chrono::milliseconds(0));
                        co_await later;
                        trace(QStringLiteral("the server stops before its reply is read"));
                        restartServer();
                    };
                }
            }
        }
        ++m_report.syncs;
        // Comes before the sync starts, while syncCompleted follows only a sync that succeeded.
        // Saves made in flight therefore reach the model between the two calls, and a lost reply
        // leaves the model without a completed sync.
        m_model.syncBegan(device.index());
        trace(QStringLiteral("device %1 sync begins%2")
                  .arg(device.index())
                  .arg(lost ? QStringLiteral(", its reply will be lost") : QString()));
        auto syncing = device.sync();
        const bool synced = co_await syncing;
        trace(QStringLiteral("device %1 sync ends: %2").arg(device.index()).arg(synced));
        // A device must not claim success when it saw no reply, and a sync whose reply was not
        // lost has no excuse to fail. A lost reply with a failed sync is the expected pair and
        // needs no action.
        if (synced && lost)
            fault(QStringLiteral("device %1 reported a sync whose reply was lost")
                      .arg(device.index()));
        else if (synced)
            m_model.syncCompleted(device.index());
        else if (!lost)
            fault(QStringLiteral("a sync of device %1 failed").arg(device.index()));
    }

    void restartServer() {
        ++m_report.restarts;
        trace(QStringLiteral("server restarts"));
        // Covers the idle devices too, since an open connection of any one of them would delay the
        // stop.
        for (auto& device : m_devices)
            device->http().dropConnections();
        // The server must return on the same port, because the devices were given its address
        // once, when they were made.
        if (!m_server.restart())
            fault(QStringLiteral("the server did not start again on its port"));
    }

    // Every row a device saved since its last completed sync still holds its text, dirty.
    void checkUnsyncedSaves() {
        for (auto& device : m_devices) {
            const QMap<QString, QString> pending = m_model.pendingOf(device->index());
            for (auto it = pending.begin(); it != pending.end(); ++it) {
                const std::optional<QString> content = device->contentOf(it.key());
                // A missing row counts as a loss just like a row that holds another marker.
                if (!content || markerIn(*content) != it.value()) {
                    fault(QStringLiteral("device %1 lost the unsynced text %2 of entry %3 (now: %4)")
                              .arg(device->index())
                              .arg(it.value(), it.key(), content.value_or(QStringLiteral("no row"))));
                    return;
                }
                const QStringList dirty = device->column(
                    QStringLiteral("SELECT ISDIRTY FROM JOURNAL_ENTRIES WHERE ENTRYID = '%1'")
                        .arg(it.key()));
                // The query gives one text per row, so comparing with a list of a single 1 rejects
                // a cleared mark and a missing row alike.
                if (dirty != QStringList{QStringLiteral("1")}) {
                    fault(QStringLiteral("device %1 holds the unsynced text %2 of entry %3 without "
                                         "its dirty mark")
                              .arg(device->index())
                              .arg(it.value(), it.key()));
                    return;
                }
            }
        }
    }

    // Every device syncs twice with nothing else going on; then the invariants of a quiet system.
    void settle() {
        ++m_report.settles;
        // A hook left set would fire on the next request and disturb the quiet rounds.
        for (auto& device : m_devices) {
            device->http().beforeSend = nullptr;
            device->http().afterReply = nullptr;
            device->http().loseReply = false;
        }
        // One round is not enough: with three devices, device 0 syncs before device 2 has
        // uploaded, and can fetch that change only in the second round.
        for (int round = 0; round < 2 && m_report.faults.isEmpty(); ++round)
            for (auto& device : m_devices)
                testsupport::runTask(syncOnce(*device, false));
        if (m_report.faults.isEmpty())
            checkQuietSystem();
    }

    void checkQuietSystem() {
        // Device 0 is the yardstick. The others are compared with it first, so comparing it alone
        // with the server afterwards speaks for all of them.
        FuzzDevice& first = *m_devices[0];
        for (auto& device : m_devices) {
            const QStringList integrity =
                device->column(QStringLiteral("PRAGMA integrity_check"));
            if (integrity != QStringList{QStringLiteral("ok")})
                return fault(QStringLiteral("device %1 fails the integrity check: %2")
                                 .arg(device->index())
                                 .arg(integrity.join(QLatin1Char(' '))));
            for (const SyncedTable& table : kTables) {
                const QStringList dirty = device->column(
                    QStringLiteral("SELECT %1 FROM %2 WHERE ISDIRTY = 1")
                        .arg(QLatin1String(table.idColumn), QLatin1String(table.table)));
                if (!dirty.isEmpty())
                    return fault(QStringLiteral("device %1 keeps %2 dirty after syncing twice: %3")
                                     .arg(device->index())
                                     .arg(QLatin1String(table.table), dirty.join(QLatin1Char(' '))));
                // Placed after the integrity and dirty checks, so device 0 goes through those and
                // skips only the comparison with itself.
                if (device.get() == &first)
                    continue;
                const QStringList mine = device->column(syncedRowsSql(table));
                const QStringList theirs = first.column(syncedRowsSql(table));
                if (mine != theirs && m_options.trace)
                    QTextStream(stderr) << "device 0:\n" << theirs.join(QLatin1Char('\n'))
                                        << "\ndevice " << device->index() << ":\n"
                                        << mine.join(QLatin1Char('\n')) << Qt::endl;
                if (mine != theirs)
                    return fault(QStringLiteral("devices 0 and %1 differ in %2:\n%3")
                                     .arg(device->index())
                                     .arg(QLatin1String(table.table), firstDifference(theirs, mine)));
            }
        }
        for (const SyncedTable& table : kTables) {
            const QMap<QString, QString> server =
                serverValues(m_server.databasePath(), QLatin1String(table.table));
            QMap<QString, QString> local;
            // Character 31 separates id and value. The first section is the id and the second call
            // takes everything after the first separator, so a value that contained the character
            // would stay whole.
            const QStringList rows = first.column(
                QStringLiteral("SELECT %1 || char(31) || %2 FROM %3")
                    .arg(QLatin1String(table.idColumn), QLatin1String(table.valueColumn),
                         QLatin1String(table.table)));
            for (const QString& row : rows)
                local.insert(row.section(QChar(31), 0, 0), row.section(QChar(31), 1));
            // Compares ids and values together, so the maps can differ although the two row counts
            // in the message are equal.
            if (server != local)
                return fault(QStringLiteral("the devices and the server differ in %1: %2 rows "
                                            "here, %3 there")
                                 .arg(QLatin1String(table.table))
                                 .arg(local.size())
                                 .arg(server.size()));
            // Only the entries table has an empty kind, whose first character is the terminating
            // zero.
            if (*table.kind)
                checkValues(table, local);
            else
                checkEntries(local);
            if (!m_report.faults.isEmpty())
                return;
        }
    }

    void checkEntries(const QMap<QString, QString>& contents) {
        QSet<QString> present;
        QHash<QString, int> originals;
        int copies = 0;
        for (const QString& content : contents) {
            const QString marker = markerIn(content);
            // Conflict copies are included, so a text that survives only in a copy still counts as
            // kept.
            present.insert(marker);
            if (content.contains(kConflictNote))
                ++copies;
            else
                ++originals[marker];
        }
        // Both numbers are replaced and not added up, so the report shows the state at the latest
        // quiet check.
        m_report.conflictCopies = copies;
        m_report.entries = static_cast<int>(contents.size());
        const QStringList lost = m_model.lostTexts(present);
        if (!lost.isEmpty())
            return fault(QStringLiteral("saved texts are in no entry and no conflict copy: ") +
                         lost.join(QLatin1Char(' ')));
        // A text may stand in one ordinary entry, plus one more for each completion of a repeating
        // task that carried it. After two completions three entries are accepted and a fourth is a
        // fault.
        for (auto it = originals.begin(); it != originals.end(); ++it)
            if (it.value() > 1 + m_model.completionsOf(it.key()))
                return fault(QStringLiteral("the text %1 is in %2 entries that are no conflict "
                                            "copies")
                                 .arg(it.key())
                                 .arg(it.value()));
    }

    void checkValues(const SyncedTable& table, const QMap<QString, QString>& values) {
        const QString kind = QLatin1String(table.kind);
        const QStringList made = m_model.idsOf(kind);
        QStringList held = values.keys();
        held.sort();
        // Catches a row that vanished as well as one that nobody made. The lists are compared by
        // position, so both must be in the same order.
        if (held != made)
            return fault(QStringLiteral("%1 ids held: %2; made: %3")
                             .arg(kind, held.join(QLatin1Char(' ')), made.join(QLatin1Char(' '))));
        // Any text once given to this id is accepted, not just the newest, because several devices
        // may have rewritten the same reminder. A text that belongs to another row is a fault.
        for (auto it = values.begin(); it != values.end(); ++it)
            if (!m_model.wasGiven(kind, it.key(), markerIn(it.value())))
                return fault(QStringLiteral("%1 %2 holds '%3', never given to it")
                                 .arg(kind, it.key(), it.value()));
    }

    static QString firstDifference(const QStringList& expected, const QStringList& actual) {
        // Runs to the longer list's end; value() gives an empty text past the end of the shorter
        // one. With two rows against three, the third is shown beside an empty line.
        for (qsizetype i = 0; i < std::max(expected.size(), actual.size()); ++i)
            if (expected.value(i) != actual.value(i))
                return QStringLiteral("  device 0: %1\n  other:    %2")
                    .arg(expected.value(i), actual.value(i));
        return QString();
    }

    FuzzOptions m_options;
    std::mt19937_64 m_random;
    // Measures real time for the trace lines only and has no influence on the choices made.
    QElapsedTimer m_clock;
    ConsoleCapture m_console;
    // Declared before m_devices, and members are destroyed in reverse order, so the devices go
    // first even when run() returns early from a failed start.
    InProcessServer m_server;
    std::vector<std::unique_ptr<FuzzDevice>> m_devices;
    FuzzModel m_model;
    FuzzReport m_report;
    int m_step = 0;
    int m_markers = 0;
};

} // namespace

QString FuzzReport::summary() const {
    // Each arg() fills the lowest number still open, so the calls below must keep the order of the
    // placeholders.
    return QStringLiteral("%1 steps, %2 changes, %3 syncs (%4 with edits in flight, %5 overlapping "
                          "another, %6 replies lost, %7 of them as the server stopped), %8 server "
                          "restarts, %9 quiet checks, %10 entries of which %11 conflict copies")
        .arg(steps)
        .arg(edits)
        .arg(syncs)
        .arg(inFlightEdits)
        .arg(overlappingSyncs)
        .arg(lostReplies)
        .arg(stopsBeforeReplying)
        .arg(restarts)
        .arg(settles)
        .arg(entries)
        .arg(conflictCopies);
}

FuzzReport runSyncFuzz(const FuzzOptions& options) {
    return FuzzRun(options).run();
}

} // namespace syncfuzz
