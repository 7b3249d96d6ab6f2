// The reference server run as its own process (jotvale-server) and killed with SIGKILL while one
// client uploads 10,000 new entries. After the kill the server's file must pass the integrity
// check and hold the upload wholly or not at all; the client must have reported a failure unless
// the reply reached it, and keep every row it did not see accepted dirty; after a restart over
// the same file the client's next sync must converge: the server holds each entry exactly once,
// the client has nothing dirty, and a second device that logs in receives every entry.
//
// The kill moments are drawn by a seed from the time a whole sync takes on this machine
// (JOTVALE_SERVER_KILLS, default 1; JOTVALE_CRASH_SEED), so some land before the request
// arrives, some while the rows are written and some after the reply went out.

#include "crashsafety/crash_operations.h"
#include "platform/app_info.h"
#include "platform/clock.h"
#include "platform/file_session_token_store.h"
#include "platform/http_client.h"
#include "platform/preferences_store.h"
#include "store/schema.h"
#include "support/account_steps.h"
#include "support/console_capture.h"
#include "support/database_fixture.h"
#include "support/memory_preferences.h"
#include "support/platform_doubles.h"
#include "support/run_task.h"
#include "support/temp_folders.h"
#include "sync/journal_service.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <random>

namespace {

constexpr int kRows = 10'000;
const QString kUser = QStringLiteral("ann");
const QString kPassword = QStringLiteral("pw of ann");

int setting(const char* name, int fallback) {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

int freePort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

// jotvale-server as a child process over a database file that outlives it.
class ServerProcess {
public:
    ServerProcess()
        : m_port(freePort()) {}
    ~ServerProcess() { kill(); }

    // Starts the server over the file and waits until it takes connections.
    bool start() {
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(QStringLiteral(JOTVALE_SERVER_PATH),
                        {QStringLiteral("--listen"), QStringLiteral("127.0.0.1:%1").arg(m_port),
                         QStringLiteral("--database"), databasePath(),
                         QStringLiteral("--questions"),
                         QStringLiteral(JOTVALE_SERVER_QUESTIONS_FILE)});
        if (!m_process.waitForStarted(10'000))
            return false;
        // A busy machine may take its time to start a program.
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 60'000) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(m_port));
            if (socket.waitForConnected(100))
                return true;
            if (m_process.state() == QProcess::NotRunning)
                return false;
            QThread::msleep(50);
        }
        return false;
    }
    void kill() {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished(10'000);
    }
    QString output() { return QString::fromUtf8(m_process.readAll()); }

    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    QString databasePath() const { return m_folder.filePath(QStringLiteral("server.db")); }

private:
    TempDocumentsFolder m_folder;
    int m_port;
    QProcess m_process;
};

// A client device: its own database file, preferences, session token and journal service.
class Client {
public:
    explicit Client(const QString& serverBaseUrl) {
        testsupport::runTask(database.query().genQuery()); // creates the schema
        if (!database.columnsOf("JOURNAL_ENTRIES").contains("IS_PINNED"))
            database.prepareFile(schema::startupColumnPatches().filter("IS_PINNED"));
        access.preferences = std::make_shared<MemoryPreferences>();
        access.sessionTokens = std::make_shared<FileSessionTokenStore>(
            tokenFolder.filePath(QStringLiteral("session_token")));
        access.http = std::make_shared<NetworkHttpClient>();
        access.clock = std::make_shared<SystemClock>();
        access.appInfo = std::make_shared<FixedAppInfo>(QStringLiteral("Kill test"));
        access.serverBaseUrl = serverBaseUrl;
        journal = std::make_unique<JournalService>(database.query(), access);
    }

    // New entries "row 1" to "row <kRows>", all dirty, as if written offline.
    void writeRows() {
        database.prepareFile({QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "INSERT INTO JOURNAL_ENTRIES (ENTRYID, ENTRYCONTENT, ENTRYDATE, UPDATEDAT, ISDIRTY) "
            "SELECT 7000000 + i, 'row ' || i, '2025-03-01 09:00:00', '2025-03-01T09:00:00', 1 "
            "FROM n")
                                  .arg(kRows)});
    }

    // Syncs; `whileRunning` is called from the event loop `delayMs` after the request starts.
    // A sync that ends first calls nothing.
    bool sync(int delayMs = -1, std::function<void()> whileRunning = {}) {
        QTimer timer;
        timer.setSingleShot(true);
        if (whileRunning) {
            QObject::connect(&timer, &QTimer::timeout, whileRunning);
            timer.start(delayMs);
        }
        return testsupport::runTask(journal->syncWithServer(), std::chrono::minutes(5));
    }

    int count(const QString& where) const {
        return database.column(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_ENTRIES WHERE ") +
                               where)
            .value(0)
            .toInt();
    }

    DatabaseFixture database;
    TempDocumentsFolder tokenFolder;
    ServerAccess access;
    std::unique_ptr<JournalService> journal;
};

// The server file's integrity check, the number of entries it keeps (every user's) and the number
// of distinct bodies among them, separated by "/".
QString serverEntries(const QString& databasePath) {
    QStringList values;
    for (const char* sql : {"PRAGMA integrity_check", "SELECT COUNT(*) FROM JOURNAL_ENTRIES",
                            "SELECT COUNT(DISTINCT BODY) FROM JOURNAL_ENTRIES"})
        values.append(crashops::readColumn(databasePath, QLatin1String(sql)).join(QLatin1Char(',')));
    return values.join(QLatin1Char('/'));
}

class ServerKill : public testing::Test {
protected:
    ConsoleCapture console;
};

TEST_F(ServerKill, aServerKilledDuringALargeUploadKeepsItWhollyOrNotAtAllAndTheNextSyncConverges) {
    // How long a whole sync of the rows takes here.
    qint64 wholeSyncMs = 0;
    {
        ServerProcess server;
        ASSERT_TRUE(server.start()) << server.output().toStdString();
        Client client(server.baseUrl());
        ASSERT_EQ(testsupport::registerAccount(client.access, kUser, kPassword), QString());
        client.writeRows();
        QElapsedTimer timer;
        timer.start();
        ASSERT_TRUE(client.sync());
        wholeSyncMs = timer.elapsed();
        ASSERT_EQ(client.count(QStringLiteral("ISDIRTY = 1")), 0);
        ASSERT_EQ(serverEntries(server.databasePath()), QStringLiteral("ok/%1/%1").arg(kRows));
    }

    std::mt19937 random(static_cast<unsigned>(setting("JOTVALE_CRASH_SEED", 1)));
    const int kills = setting("JOTVALE_SERVER_KILLS", 1);
    int failedSyncs = 0;
    int keptByServer = 0; // uploads the server had stored when it was killed
    for (int kill = 0; kill < kills; ++kill) {
        const int delayMs = static_cast<int>(random() % static_cast<unsigned>(wholeSyncMs + 1));
        SCOPED_TRACE("killed " + std::to_string(delayMs) + " ms into a sync of " +
                     std::to_string(wholeSyncMs) + " ms");
        ServerProcess server;
        ASSERT_TRUE(server.start()) << server.output().toStdString();
        Client client(server.baseUrl());
        ASSERT_EQ(testsupport::registerAccount(client.access, kUser, kPassword), QString());
        client.writeRows();

        const bool synced = client.sync(delayMs, [&server] { server.kill(); });
        server.kill();

        // Wholly or not at all, on both sides.
        const QString kept = serverEntries(server.databasePath());
        EXPECT_TRUE(kept == QStringLiteral("ok/0/0") ||
                    kept == QStringLiteral("ok/%1/%1").arg(kRows))
            << kept.toStdString();
        const int dirty = client.count(QStringLiteral("ISDIRTY = 1"));
        EXPECT_EQ(dirty, synced ? 0 : kRows);
        EXPECT_EQ(client.count(QStringLiteral("1")), kRows);
        failedSyncs += !synced;
        keptByServer += kept != QStringLiteral("ok/0/0");
        std::printf("killed %d ms into the sync: the client %s, the server kept %s\n", delayMs,
                    synced ? "had its reply" : "reported a failure", qPrintable(kept));

        // The next sync after a restart converges.
        ASSERT_TRUE(server.start()) << server.output().toStdString();
        EXPECT_TRUE(client.sync()) << server.output().toStdString()
                                   << console.lines().join('\n').toStdString();
        EXPECT_EQ(client.count(QStringLiteral("ISDIRTY = 1")), 0);
        EXPECT_EQ(client.count(QStringLiteral("1")), kRows);
        EXPECT_EQ(serverEntries(server.databasePath()), QStringLiteral("ok/%1/%1").arg(kRows));

        Client other(server.baseUrl());
        ASSERT_EQ(testsupport::logIn(other.access, kUser, kPassword), QString());
        EXPECT_TRUE(other.sync());
        EXPECT_EQ(other.count(QStringLiteral("ENTRYCONTENT LIKE 'row %'")), kRows);
        EXPECT_EQ(other.database.column(QStringLiteral(
                      "SELECT COUNT(DISTINCT ENTRYCONTENT) FROM JOURNAL_ENTRIES")),
                  QStringList(QString::number(kRows)));
    }
    std::printf("server killed %d times during a sync of %d rows (%lld ms whole): %d syncs "
                "failed, %d uploads were stored before the kill\n",
                kills, kRows, static_cast<long long>(wholeSyncMs), failedSyncs, keptByServer);
}

} // namespace
