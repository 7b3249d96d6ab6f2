// Two client databases, each with its own preferences and session token file, against one real
// sync server running in this process on a free port of 127.0.0.1.

#include "platform/app_info.h"
#include "platform/clock.h"
#include "platform/file_session_token_store.h"
#include "platform/http_client.h"
#include "platform/preferences_store.h"
#include "store/schema.h"
#include "support/account_steps.h"
#include "support/console_capture.h"
#include "support/database_fixture.h"
#include "support/in_process_server.h"
#include "support/memory_preferences.h"
#include "support/platform_doubles.h"
#include "support/run_task.h"
#include "support/temp_folders.h"
#include "sync/journal_service.h"

#include <gtest/gtest.h>


namespace {

// The columns that sync carries for an entry; IS_PINNED, ISDIRTY and ISDELETED stay local.
const QString kSyncedEntryColumns = QStringLiteral(
    "SELECT ENTRYID || '|' || ENTRYCONTENT || '|' || ENTRYDATE || '|' || ISHIDDEN || '|' || "
    "UPDATEDAT || '|' || ENTRY_TYPE || '|' || RECURRENCE_RULE || '|' || WEEKEND_BEHAVIOR || '|' "
    "|| ASSIGNED_TO || '|' || PARENT_ENTRY_ID || '|' || SYNC_FLAGS FROM JOURNAL_ENTRIES ORDER BY "
    "ENTRYID");

// A client: its own database file, preferences, token file and journal service.
class Device {
public:
    // Members are initialised in the order the class declares them, so tokenFolder exists by the
    // time tokenFile is built from its path. The journal service comes last, because it is
    // constructed from an access object whose fields must already be filled.
    Device(const QString& serverBaseUrl, const QString& name)
        : preferences(std::make_shared<MemoryPreferences>())
        , tokenFile(tokenFolder.filePath(QStringLiteral("session_token"))) {
        testsupport::runTask(database.query().genQuery()); // creates the schema
        // pin() and the pin checks need IS_PINNED in the table. Only the startup patches whose
        // text mentions that column are run, and only when the schema made above lacks it.
        if (!database.columnsOf("JOURNAL_ENTRIES").contains("IS_PINNED"))
            database.prepareFile(schema::startupColumnPatches().filter("IS_PINNED"));
        access.preferences = preferences;
        // The store works on a path, so token() and the refusal test can open further stores on
        // the same file to read or replace this client's session.
        access.sessionTokens = std::make_shared<FileSessionTokenStore>(tokenFile);
        access.http = std::make_shared<NetworkHttpClient>();
        access.clock = std::make_shared<SystemClock>();
        access.appInfo = std::make_shared<FixedAppInfo>(name);
        access.serverBaseUrl = serverBaseUrl;
        journal = std::make_unique<JournalService>(database.query(), access);
    }

    // Empty when it worked, else the message the screen would show.
    QString registerAs(const QString& user, const QString& password) {
        return testsupport::registerAccount(access, user, password);
    }
    QString logIn(const QString& user, const QString& password) {
        return testsupport::logIn(access, user, password);
    }
    bool sync() { return testsupport::runTask(journal->syncWithServer()); }

    // Saves a new entry and returns its id. saveRichEntry reports only success, so the id is
    // looked up afterwards as the numerically highest one. The checks are EXPECT_ because gtest's
    // ASSERT_ macros cannot be used in a method that returns a value.
    QString write(const QString& content) {
        const int before =
            database.column(QStringLiteral("SELECT ENTRYID FROM JOURNAL_ENTRIES")).size();
        const bool saved = testsupport::runTask(journal->saveRichEntry(
            QString(), content, QString(), EntryType::Journal, QStringLiteral("2025-03-01")));
        EXPECT_TRUE(saved);
        // Ids are stored as text, and a text sort would put "9" above "10"; the cast compares them
        // as numbers.
        const QStringList ids = database.column(QStringLiteral(
            "SELECT ENTRYID FROM JOURNAL_ENTRIES ORDER BY CAST(ENTRYID AS INTEGER) DESC"));
        EXPECT_EQ(ids.size(), before + 1);
        // value(0) gives an empty string for an empty list, so a failed save shows up as a test
        // failure instead of an out-of-range access.
        return ids.value(0);
    }
    // The same call as in write(), but a filled id makes it change that entry. Type and date are
    // repeated as write() gave them, so only the content differs.
    void edit(const QString& id, const QString& content) {
        EXPECT_TRUE(testsupport::runTask(journal->saveRichEntry(
            QString(), content, id, EntryType::Journal, QStringLiteral("2025-03-01"))));
    }
    void hide(const QString& id) { testsupport::runTask(journal->hideEntry(id)); }
    // Plain SQL that touches IS_PINNED alone, so pinning does not mark the row dirty. The id is
    // pasted into the statement unescaped, which suits the ids that write() returns.
    void pin(const QString& id) {
        database.prepareFile({QStringLiteral("UPDATE JOURNAL_ENTRIES SET IS_PINNED = 1 WHERE "
                                             "ENTRYID = '%1'")
                                  .arg(id)});
    }

    QStringList syncedEntries() const { return database.column(kSyncedEntryColumns); }
    QStringList column(const QString& sql) const { return database.column(sql); }
    std::optional<QString> token() const { return FileSessionTokenStore(tokenFile).read(); }

    // Destruction runs from the bottom up: the journal service goes before the access data and the
    // database it was built on. Keep the journal declared after both.
    DatabaseFixture database;
    std::shared_ptr<MemoryPreferences> preferences;
    TempDocumentsFolder tokenFolder;
    QString tokenFile;
    ServerAccess access;
    std::unique_ptr<JournalService> journal;
};

// gtest builds a new fixture object for each test, so accounts, entries and tokens do not carry
// over from one test to the next.
class TwoDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed start ends SetUp and skips the test body, but TearDown still runs; resetting
        // the two empty device pointers there does nothing.
        ASSERT_TRUE(server.start());
        // The port is known only once the server runs, so the address is read after start().
        const QString& baseUrl = server.baseUrl();
        a = std::make_unique<Device>(baseUrl, QStringLiteral("Laptop A"));
        b = std::make_unique<Device>(baseUrl, QStringLiteral("Desktop B"));
    }
    void TearDown() override {
        // The clients first: their open keep-alive connections would hold the server's workers.
        a.reset();
        b.reset();
        server.stop();
    }

    // Ann registers on A and logs in on B.
    void signInBoth() {
        // Success is an empty message, so comparing with QString() prints the refusal text when a
        // step fails. A must go first, since B logs in to the account that A creates.
        ASSERT_EQ(a->registerAs(QStringLiteral("ann"), QStringLiteral("pw of ann")), QString());
        ASSERT_EQ(b->logIn(QStringLiteral("ann"), QStringLiteral("pw of ann")), QString());
    }

    InProcessServer server;
    ConsoleCapture console;
    std::unique_ptr<Device> a;
    std::unique_ptr<Device> b;
};

TEST_F(TwoDeviceTest, oneUserOnTwoDevicesHasTwoSessionsAndBothDevicesAreBoundToIt) {
    signInBoth();
    const std::optional<qint64> userId = a->preferences->getInt(prefkeys::kCurrentUserId);
    // Two empty optionals compare equal, so the comparisons below would pass with no user stored
    // at all unless this is checked first.
    ASSERT_TRUE(userId.has_value());
    EXPECT_EQ(b->preferences->getInt(prefkeys::kCurrentUserId), userId);
    EXPECT_EQ(a->preferences->getInt(prefkeys::kLockedUserId), userId);
    EXPECT_EQ(b->preferences->getInt(prefkeys::kLockedUserId), userId);

    ASSERT_TRUE(a->token().has_value());
    ASSERT_TRUE(b->token().has_value());
    EXPECT_EQ(a->token()->size(), 64);
    EXPECT_NE(a->token(), b->token()); // every login is a session of its own
}

TEST_F(TwoDeviceTest, whatAWritesEditsHidesAndPinsArrivesOnBExceptThePin) {
    signInBoth();
    const QString kept = a->write(QStringLiteral("Bought bread"));
    const QString edited = a->write(QStringLiteral("Call the bank"));
    const QString hidden = a->write(QStringLiteral("An old note"));
    // Everything happens before A's first sync, so B should receive the final state of each row in
    // one go: one untouched, one edited, one hidden.
    a->edit(edited, QStringLiteral("Called the bank: all settled"));
    a->hide(hidden);
    a->pin(kept);

    // A must sync before B, or there would be nothing on the server for B to fetch.
    ASSERT_TRUE(a->sync());
    ASSERT_TRUE(b->sync());

    const QStringList onA = a->syncedEntries();
    // Without the count, two empty lists would satisfy the comparison that follows.
    ASSERT_EQ(onA.size(), 3);
    EXPECT_EQ(b->syncedEntries(), onA);
    EXPECT_EQ(
        b->column(QStringLiteral("SELECT ENTRYCONTENT FROM JOURNAL_ENTRIES WHERE ENTRYID = '") +
                  edited + "'"),
        QStringList{QStringLiteral("Called the bank: all settled")});
    EXPECT_EQ(b->column(QStringLiteral("SELECT ISHIDDEN FROM JOURNAL_ENTRIES WHERE ENTRYID = '") +
                        hidden + "'"),
              QStringList{QStringLiteral("1")});
    // The pin stays where it was set.
    EXPECT_EQ(a->column(QStringLiteral("SELECT ENTRYID FROM JOURNAL_ENTRIES WHERE IS_PINNED = 1")),
              QStringList{kept});
    EXPECT_EQ(b->column(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_ENTRIES WHERE IS_PINNED = 1")),
              QStringList{QStringLiteral("0")});
    // A's rows were uploaded and B's came from the server, so neither side may have anything left
    // to send.
    for (Device* device : {a.get(), b.get()})
        EXPECT_EQ(device->column(
                      QStringLiteral("SELECT COUNT(*) FROM JOURNAL_ENTRIES WHERE ISDIRTY = 1")),
                  QStringList{QStringLiteral("0")});
}

TEST_F(TwoDeviceTest, editsOfTheSameEntryOnBothDevicesBothSurvive) {
    signInBoth();
    const QString id = a->write(QStringLiteral("Plan for Saturday"));
    // Both devices need the same synced row first; otherwise B would have no entry with this id to
    // edit.
    ASSERT_TRUE(a->sync());
    ASSERT_TRUE(b->sync());

    // Neither device syncs between the two edits, so both start from the same base and really
    // conflict.
    a->edit(id, QStringLiteral("Saturday: hike"));
    b->edit(id, QStringLiteral("Saturday: museum"));
    ASSERT_TRUE(a->sync());
    ASSERT_TRUE(b->sync()); // the server keeps A's version and files B's as a copy
    ASSERT_TRUE(a->sync()); // A now receives the copy

    for (Device* device : {a.get(), b.get()}) {
        SCOPED_TRACE(device == a.get() ? "A" : "B");
        EXPECT_EQ(device->column(QStringLiteral("SELECT ENTRYCONTENT FROM JOURNAL_ENTRIES WHERE "
                                                "ENTRYID = '") +
                                 id + "'"),
                  QStringList{QStringLiteral("Saturday: hike")});
        // Apart from the original there must be exactly one entry. Its text is checked with
        // contains, so the copy may carry wording besides B's own.
        const QStringList copies = device->column(
            QStringLiteral("SELECT ENTRYCONTENT FROM JOURNAL_ENTRIES WHERE ENTRYID <> '") + id +
            "'");
        ASSERT_EQ(copies.size(), 1);
        EXPECT_TRUE(copies[0].contains(QStringLiteral("Saturday: museum")))
            << copies[0].toStdString();
    }
    EXPECT_EQ(b->syncedEntries(), a->syncedEntries());
}

TEST_F(TwoDeviceTest, aSyncWithoutATokenOrWithAnotherUsersTokenIsRefusedAndKeepsItsRows) {
    signInBoth();
    // A third client with its own account, needed only for a token that is valid but belongs to
    // someone else. As a local it is destroyed when the body ends, before TearDown stops the
    // server.
    Device c(server.baseUrl(), QStringLiteral("Tablet C"));
    ASSERT_EQ(c.registerAs(QStringLiteral("cid"), QStringLiteral("pw of cid")), QString());
    // Written once before the loop: the same row has to stay dirty through all three refusals.
    const QString pending = b->write(QStringLiteral("Written on B"));

    struct Case {
        const char* name;
        std::optional<QString> token;
        QString refusal;
    };
    const std::vector<Case> cases = {
        {"no token", std::nullopt,
         QStringLiteral("Please log in again: this request carries no session token.")},
        {"another user's token", c.token(),
         QStringLiteral("This session belongs to another account.")},
        {"a made-up token", QString(64, u'0'),
         QStringLiteral("Please log in again: the session token is not valid.")},
    };
    for (const Case& refused : cases) {
        SCOPED_TRACE(refused.name);
        FileSessionTokenStore store(b->tokenFile);
        // An empty optional stands for being logged out, so the session is forgotten; otherwise
        // the given token overwrites the one in B's file.
        if (refused.token)
            store.write(*refused.token);
        else
            testsupport::runTask(b->access.forgetSession());
        EXPECT_FALSE(b->sync());
        // The captured console is shared by the cases, but the three refusal texts differ, so a
        // line from an earlier case cannot satisfy a later one.
        EXPECT_TRUE(console.contains(QStringLiteral("🚨 SERVER SYNC REJECTED: ") + refused.refusal));
        EXPECT_EQ(
            b->column(QStringLiteral("SELECT ISDIRTY FROM JOURNAL_ENTRIES WHERE ENTRYID = '") +
                      pending + "'"),
            QStringList{QStringLiteral("1")});
    }

    // Logging in again brings a valid session, and the waiting row goes up.
    ASSERT_EQ(b->logIn(QStringLiteral("ann"), QStringLiteral("pw of ann")), QString());
    ASSERT_TRUE(b->sync());
    ASSERT_TRUE(a->sync());
    // The comparison covers all of A's entries, so it also shows that the refused attempts left no
    // second copy on the server.
    EXPECT_EQ(a->column(QStringLiteral("SELECT ENTRYCONTENT FROM JOURNAL_ENTRIES")),
              QStringList{QStringLiteral("Written on B")});
}

} // namespace
