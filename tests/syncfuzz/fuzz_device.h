#pragma once

#include "support/scripted_asker.h"
#include "support/service_graph.h"
#include "syncfuzz/steered_http_client.h"

#include <QCoroTask>
#include <QDateTime>
#include <QSet>
#include <QStringList>

#include <memory>
#include <optional>

class MemoryPreferences;

namespace syncfuzz {

// One client of the fuzzer: the program's services over its own database file, preferences and
// session, talking to the server through a steered HTTP client. Every change goes through the
// program's own code (journal service, recurrence engine, reminder saving, the rows of links and
// notebooks); only the repeating rule of a new task and the local pin are set by SQL, since no
// screen of this program writes the first and the second is a plain column write.
class FuzzDevice {
public:
    FuzzDevice(int index, const QString& serverBaseUrl, const QDateTime& start);
    ~FuzzDevice();

    int index() const { return m_index; }
    // Empty when it worked, else the message the screen would show.
    QString registerAs(const QString& user, const QString& password);
    QString logIn(const QString& user, const QString& password);

    QCoro::Task<bool> sync();

    // The new entry's id, or empty when the save failed.
    QCoro::Task<QString> createEntry(QString content, bool repeatingTask);
    QCoro::Task<bool> editEntry(QString id, QString content);
    QCoro::Task<> hideEntry(QString id);
    // Completes a repeating task as the card's bin does: the next occurrence and the hide.
    // The next occurrence's id, or empty when none was made.
    QCoro::Task<QString> completeRepeatingTask(QString id);
    void setPinned(const QString& id, bool pinned);
    // Saves a reminder (a new one when `id` is empty); the saved reminder's id, or empty.
    QCoro::Task<QString> saveReminder(QString id, QString title);
    QCoro::Task<> addLink(QString id, QString title);
    QCoro::Task<> deleteLink(QString id);
    QCoro::Task<> addNotebook(QString id, QString name);
    QCoro::Task<> deleteNotebook(QString id);

    // Moves the device's clock on.
    void advanceClock(qint64 milliseconds);
    QString newRowId() const;

    // Reads through a separate raw connection.
    QStringList column(const QString& sql) const { return m_graph.database.column(sql); }
    std::optional<QString> contentOf(const QString& entryId) const;

    SteeredHttpClient& http() { return *m_http; }

private:
    QCoro::Task<QSet<QString>> entryIds();
    // The one entry id that is not in `before`, or empty.
    QCoro::Task<QString> newEntryIdSince(QSet<QString> before);

    int m_index;
    std::shared_ptr<MemoryPreferences> m_preferences;
    testsupport::ServiceGraph m_graph;
    std::shared_ptr<SteeredHttpClient> m_http;
    ServerAccess m_access;
    ScriptedAsker m_asker;
};

} // namespace syncfuzz
