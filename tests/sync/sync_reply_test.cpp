/*
 * Runs whole syncs against the loopback server and checks what a reply does to the database, the
 * preferences and the console. The tests start from one dirty entry and one dirty reminder, queue
 * a reply, call sync() and read the rows back with SQL. The reply has to be queued before sync()
 * runs. Together they pin down that a reply counts as a whole: on a refusal or fault, the rows,
 * dirty marks and last sync time stay as they were. Rows edited during the request are the
 * exception to a successful apply, and keep their local values.
 */
#include "sync_fixture.h"

#include "store/encodings.h"

namespace {

using nlohmann::ordered_json;

const QString kDirtyEntry =
    "INSERT INTO JOURNAL_ENTRIES (ENTRYID, ENTRYCONTENT, ENTRYDATE, UPDATEDAT, ISDIRTY) VALUES "
    "('e1', 'mine', '2025-03-01 08:00:00', '2025-03-01T08:00:00', 1)";
const QString kDirtyReminder =
    "INSERT INTO USER_REMINDERS (REMINDERID, TITLE, ISDIRTY) VALUES ('r1', 'Water', 1)";

// The starting state makes both outcomes visible: marks of 1 that success must clear, and an old
// sync time that success must replace.
class SyncReply : public SyncTest {
protected:
    SyncReply() {
        seed({kDirtyEntry, kDirtyReminder});
        // Without a user id other than 0, sync() gives up before sending, and the failure tests
        // would get their false for the wrong reason.
        preferences().setInt("current_userid", 42);
        preferences().setString("last_sync_time", "2025-02-01T07:00:00");
    }

    QStringList dirtyMarks() const {
        // Entries come first, then reminders, each sorted as text, so the result can be compared
        // as one list. The starting state reads "e1:1", "r1:1".
        return column("SELECT ENTRYID || ':' || ISDIRTY FROM JOURNAL_ENTRIES ORDER BY ENTRYID") +
               column("SELECT REMINDERID || ':' || ISDIRTY FROM USER_REMINDERS ORDER BY 1");
    }
    QString lastSyncTime() { return preferences().getString("last_sync_time").value_or("<none>"); }
    // Compares with what the constructor set up. The marks must still be 1, or the local changes
    // would not be sent again by the next sync.
    void expectNothingTaken() {
        EXPECT_EQ(dirtyMarks(), QStringList({"e1:1", "r1:1"}));
        EXPECT_EQ(lastSyncTime(), "2025-02-01T07:00:00");
        EXPECT_EQ(column("SELECT COUNT(*) FROM JOURNAL_ENTRIES"), QStringList({"1"}));
    }
};

TEST_F(SyncReply, acceptedSyncClearsMarksStoresRowsAndTheUtcTime) {
    // The same kind of value arrives in different JSON types on purpose, such as Hour as 8 and
    // Minute as "5", or flags as "true", "1", true and 1.
    replyWith(ordered_json::parse(R"({"status": "SUCCESS",
      "serverChanges": [{"APP_UUID": "s1", "ENTRYCONTENT": "from server",
        "ENTRYDATE": "2025-03-01T10:20:30.000Z", "ISHIDDEN": "true", "UPDATEDAT": "2025-03-01T09:00:00.7",
        "ENTRY_TYPE": 1, "WEEKEND_BEHAVIOR": "2", "SyncFlags": "010000000000000"}],
      "serverReminders": [
        {"ReminderID": "r1", "Title": "Water!", "Hour": 8, "Minute": "5", "RecurrenceRule": "DAILY",
         "IsActive": "1", "IsDeleted": true, "UpdatedAt": "2025-03-01T09:00:00"},
        {"ReminderID": 17, "Title": "B", "TargetYear": 2025, "TargetMonth": null, "IsActive": 0},
        {"ReminderID": "r3", "Title": "C", "ShowOnCalendar": 0, "ShiftToFriday": 1.5}],
      "serverUrls": [{"UrlID": "u1", "Title": "Docs", "Url": "https://example.org",
        "UpdatedAt": "x", "IsDeleted": 1}],
      "serverNotebooks": null})"));

    EXPECT_TRUE(sync());

    // The two local rows are cleared, and the rows from the server arrive clean. The numeric
    // ReminderID 17 is stored as text and sorts before "r1".
    EXPECT_EQ(dirtyMarks(), QStringList({"e1:0", "s1:0", "17:0", "r1:0", "r3:0"}));
    EXPECT_EQ(lastSyncTime(), "2025-03-01T09:20:30"); // 10:20:30 in Berlin is 09:20:30 UTC
    // ENTRYDATE loses its T, fraction and Z without a shift of time zone: 10:20:30.000Z stays
    // 10:20:30. UPDATEDAT keeps its fraction, and the absent recurrence rule becomes NONE.
    EXPECT_EQ(
        column("SELECT ENTRYCONTENT || '|' || ENTRYDATE || '|' || ISHIDDEN || '|' || "
               "UPDATEDAT || '|' || ENTRY_TYPE || '|' || RECURRENCE_RULE || '|' || "
               "WEEKEND_BEHAVIOR || '|' || SYNC_FLAGS FROM JOURNAL_ENTRIES WHERE ENTRYID = 's1'"),
        QStringList({"from server|2025-03-01 10:20:30|1|2025-03-01T09:00:00.7|1|NONE|2|"
                     "010000000000000"}));
    // IFNULL would print NULL for a missing target, so the empty places show that empty text is
    // stored. An absent rule or UpdatedAt becomes the text "null", ShiftToFriday 1.5 becomes 0,
    // and an absent ShowOnCalendar becomes 1.
    EXPECT_EQ(column("SELECT REMINDERID || '|' || TITLE || '|' || HOUR || '|' || MINUTE || '|' || "
                     "RECURRENCE_RULE || '|' || IFNULL(TARGET_YEAR, 'NULL') || '|' || "
                     "IFNULL(TARGET_MONTH, 'NULL') || '|' || SHIFT_TO_FRIDAY || '|' || "
                     "SHOW_ON_CALENDAR || '|' || IS_ACTIVE || '|' || ISDELETED || '|' || UPDATEDAT "
                     "FROM USER_REMINDERS ORDER BY REMINDERID"),
              QStringList({"17|B|0|0|null|2025||0|1|0|0|null",
                           "r1|Water!|8|5|DAILY|||0|1|1|1|"
                           "2025-03-01T09:00:00",
                           "r3|C|0|0|null|||0|0|0|0|null"}));
    // The ending "x10" is UPDATEDAT "x", ISDELETED 1 and ISDIRTY 0.
    EXPECT_EQ(column("SELECT URL_ID || TITLE || URL || UPDATEDAT || ISDELETED || ISDIRTY FROM "
                     "USER_URLS"),
              QStringList({"u1Docshttps://example.orgx10"}));
}

TEST_F(SyncReply, aFailedOrRefusedExchangeLeavesEverythingAsItWas) {
    struct Case {
        const char* name;
        int status;
        QByteArray body;
        QString line;
    };
    // The second reply has HTTP status 200, so there only the status inside the result text tells
    // of the refusal.
    const QList<Case> cases{
        {"status 500", 500, "boom", "🚨 HTTP FATAL ERROR: 500 - boom"},
        {"refusal", 200, R"({"d":"{\"status\":\"DENIED\",\"message\":\"Bad user\"}"})",
         "🚨 SERVER SYNC REJECTED: Bad user"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.enqueueJson(c.body, c.status);
        EXPECT_FALSE(sync());
        EXPECT_EQ(console.lines().last(), c.line);
        // Checked after each reply, because all cases share one database and a later case would
        // build on an earlier change.
        expectNothingTaken();
    }
}

TEST_F(SyncReply, aBadReplyAppliesNothing) {
    struct Case {
        const char* name;
        QByteArray contentType;
        QByteArray body;
    };
    // Where the result can be read it says SUCCESS, so these syncs fail by shape or encoding and
    // not by refusal. In the last case the byte E9 has no continuation bytes after it, which UTF-8
    // does not allow.
    const QList<Case> cases{
        // The third server entry is not an object: the two before it must not land either.
        {"third entry not an object", "application/json",
         R"({"d":"{\"status\":\"SUCCESS\",\"serverChanges\":[{\"APP_UUID\":\"a\"},{\"APP_UUID\":\"b\"},5]}"})"},
        {"list not a list", "application/json",
         R"({"d":"{\"status\":\"SUCCESS\",\"serverUrls\":{}}"})"},
        {"d not a string", "application/json", R"({"d":{"status":"SUCCESS"}})"},
        {"invalid UTF-8", "application/json",
         "{\"d\":\"{\\\"status\\\":\\\"SUCCESS\\\",\\\"serverChanges\\\":[{\\\"APP_UUID\\\":"
         "\\\"x\\\","
         "\\\"ENTRYCONTENT\\\":\\\"caf\xe9\\\"}]}\"}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The console keeps the lines of earlier cases, so the count is taken anew to show that
        // each sync adds exactly one.
        const qsizetype before = console.lines().size();
        server.enqueueJson(c.body, 200, c.contentType);
        EXPECT_FALSE(sync());
        ASSERT_EQ(console.lines().size(), before + 1);
        EXPECT_TRUE(console.lines().last().startsWith("🚨 Sync engine crashed locally: "))
            << console.lines().last().toStdString();
        expectNothingTaken();
    }
}

TEST_F(SyncReply, aDatabaseFailureMidApplyRollsTheWholeReplyBack) {
    // Entries and reminders apply first; the quick link then fails inside the same transaction.
    rawExec({"CREATE TRIGGER refuse BEFORE INSERT ON USER_URLS BEGIN SELECT RAISE(ABORT, "
             "'refused'); END"});
    replyWith(ordered_json::parse(R"({"status": "SUCCESS",
      "serverChanges": [{"APP_UUID": "s1", "ENTRYCONTENT": "x"}],
      "serverReminders": [{"ReminderID": "r9"}],
      "serverUrls": [{"UrlID": "u1"}]})"));
    EXPECT_FALSE(sync());
    EXPECT_EQ(console.lines().last(), "🚨 Sync engine crashed locally: refused");
    expectNothingTaken();
    // r9 was applied before the trigger fired, so a single remaining reminder shows that the
    // rollback also reaches tables already written.
    EXPECT_EQ(column("SELECT COUNT(*) FROM USER_REMINDERS"), QStringList({"1"}));
}

TEST_F(SyncReply, latin1ReplyIsReadByItsCharset) {
    QByteArray body =
        R"({"d":"{\"status\":\"SUCCESS\",\"serverChanges\":[{\"AppUUID\":\"l1\",\"EntryContent\":\"caf)";
    // Appended as a single byte, because a raw string literal does not process escapes. In
    // ISO-8859-1 it is é; without the charset it would be invalid UTF-8.
    body += '\xe9';
    body += R"(\"}]}"})";
    server.enqueueJson(body, 200, "application/json; charset=ISO-8859-1");
    EXPECT_TRUE(sync());
    EXPECT_EQ(column("SELECT ENTRYCONTENT FROM JOURNAL_ENTRIES WHERE ENTRYID = 'l1'"),
              QStringList({QString::fromUtf8("caf\u00e9")}));
}

TEST_F(SyncReply, serverEntryFieldsAreFoundUnderEachOfTheirNames) {
    // The id is taken from APP_UUID, then ENTRYID, then AppUUID, and null passes on to the next
    // name; "wrong" marks the values that must lose. Only 1, "1" and true hide an entry here,
    // while "yes", "TRUE" and 2 give 0. In a6 ENTRYCONTENT beats EntryContent although it stands
    // second.
    replyWith(ordered_json::parse(R"({"status": "SUCCESS", "serverChanges": [
      {"APP_UUID": "a1", "ENTRYID": "wrong", "AppUUID": "wrong", "IsHidden": 1},
      {"APP_UUID": null, "ENTRYID": "a2", "AppUUID": "wrong", "ISHIDDEN": "1"},
      {"APP_UUID": null, "ENTRYID": null, "AppUUID": "a3", "IsHidden": true},
      {"AppUUID": "a4", "ISHIDDEN": null, "IsHidden": "yes"},
      {"AppUUID": "a5", "IsHidden": "TRUE", "EntryDate": "2025-03-01T10:20:30Z"},
      {"AppUUID": "a6", "IsHidden": 2, "EntryContent": "c", "ENTRYCONTENT": "C",
       "RecurrenceRule": "WEEKLY", "AssignedTo": "Ann", "ParentEntryId": "a1"}]})"));
    EXPECT_TRUE(sync());
    // Only the content is wrapped in IFNULL. A NULL in another column would make the whole joined
    // text NULL, so the empty places are stored empty texts.
    EXPECT_EQ(
        column("SELECT ENTRYID || '|' || ISHIDDEN || '|' || IFNULL(ENTRYCONTENT, '') || '|' "
               "|| ENTRYDATE || '|' || RECURRENCE_RULE || '|' || ASSIGNED_TO || '|' || "
               "PARENT_ENTRY_ID FROM JOURNAL_ENTRIES WHERE ENTRYID LIKE 'a%' ORDER BY ENTRYID"),
        QStringList({"a1|1|||NONE||", "a2|1|||NONE||", "a3|1|||NONE||", "a4|0|||NONE||",
                     "a5|0||2025-03-01 10:20:30|NONE||", "a6|0|C||WEEKLY|Ann|a1"}));
}

// An entry without an id gets one made from its content, so the same content must find the same
// row again. Two syncs with two such entries leave two rows, not four. The text "null" counts as
// no id.
TEST_F(SyncReply, entriesWithoutAnIdKeepOneRowAcrossSyncs) {
    const auto reply = [this](const char* date) {
        ordered_json result = ordered_json::parse(R"({"status": "SUCCESS", "serverChanges": [
          {"APP_UUID": null, "ENTRYID": null, "ENTRYCONTENT": "no id here"},
          {"AppUUID": "null", "ENTRYCONTENT": "no id either"}]})");
        // Only the date differs between the two replies. Changed content would give another id and
        // so another row.
        result["serverChanges"][0]["ENTRYDATE"] = date;
        replyWith(result);
    };
    reply("2025-03-01T10:00:00");
    ASSERT_TRUE(sync());
    reply("2025-03-02T11:00:00");
    ASSERT_TRUE(sync());
    const QString first = encodings::legacyFallbackId("no id here");
    // Sorting by content keeps the order independent of the made-up ids: "no id either" comes
    // before "no id here". The first has no date, hence the bare "|" at its end.
    EXPECT_EQ(column("SELECT ENTRYID || '|' || ENTRYDATE FROM JOURNAL_ENTRIES WHERE ENTRYID LIKE "
                     "'legacy%' ORDER BY ENTRYCONTENT"),
              QStringList({encodings::legacyFallbackId("no id either") + "|",
                           first + "|2025-03-02 11:00:00"}));
}

TEST_F(SyncReply, afterwardsTagsMakeTasksAndStoredDatesLoseTheirT) {
    // t1 and t2 are not part of the reply, so they show that the pass after a sync covers rows
    // already stored. The tag is found in either case, as #TO-DO in t1 and #to-do in t3.
    rawExec({"INSERT INTO JOURNAL_ENTRIES (ENTRYID, ENTRYCONTENT, ENTRYDATE, ENTRY_TYPE, ISDIRTY) "
             "VALUES ('t1', 'Buy milk #TO-DO', '2025-03-01T07:08:09', 0, 0)",
             "INSERT INTO JOURNAL_ENTRIES (ENTRYID, ENTRYCONTENT, ENTRYDATE, ENTRY_TYPE, ISDIRTY) "
             "VALUES ('t2', 'just a note', 'tomorrow', 0, 0)"});
    replyWith(ordered_json::parse(R"({"status": "SUCCESS", "serverChanges": [
      {"APP_UUID": "t3", "ENTRYCONTENT": "call #to-do", "ENTRY_TYPE": 0}]})"));
    EXPECT_TRUE(sync());
    EXPECT_EQ(column("SELECT ENTRYID || '|' || ENTRY_TYPE || '|' || IFNULL(ENTRYDATE, 'NULL') "
                     "FROM JOURNAL_ENTRIES WHERE ENTRYID LIKE 't%' ORDER BY ENTRYID"),
              // A date that cannot be read is kept rather than turned into NULL.
              QStringList({"t1|1|2025-03-01 07:08:09", "t2|0|tomorrow", "t3|1|"}));
}

TEST_F(SyncReply, anEditMadeWhileTheRequestIsInFlightSurvives) {
    // e2 is sent dirty like e1 but is not edited meanwhile, so it shows that the protection works
    // row by row.
    rawExec({"INSERT INTO JOURNAL_ENTRIES (ENTRYID, ENTRYCONTENT, UPDATEDAT, ISDIRTY) VALUES "
             "('e2', 'untouched', 'x', 1)"});
    // Both rows are already in the recorded request when this runs, and the reply has not been
    // applied. The reminder statement leaves UPDATEDAT alone, so a comparison of that column would
    // not notice the edit.
    server.setBeforeReply([this](const RecordedRequest&) {
        rawExec({"UPDATE JOURNAL_ENTRIES SET ENTRYCONTENT = 'mine, newer', UPDATEDAT = "
                 "'2025-03-01T10:20:31', ISDIRTY = 1 WHERE ENTRYID = 'e1'",
                 "UPDATE USER_REMINDERS SET TITLE = 'Water twice', ISDIRTY = 1 WHERE REMINDERID "
                 "= 'r1'"});
    });
    replyWith(ordered_json::parse(R"({"status": "SUCCESS",
      "serverChanges": [{"APP_UUID": "e1", "ENTRYCONTENT": "server's"},
                        {"APP_UUID": "e2", "ENTRYCONTENT": "server's e2"}],
      "serverReminders": [{"ReminderID": "r1", "Title": "server's"}]})"));
    EXPECT_TRUE(sync());
    // Removed before the second sync, which would otherwise repeat the edits and set the marks to
    // 1 again.
    server.setBeforeReply({});

    EXPECT_EQ(column("SELECT ENTRYID || ':' || ENTRYCONTENT || ':' || ISDIRTY FROM "
                     "JOURNAL_ENTRIES ORDER BY ENTRYID"),
              QStringList({"e1:mine, newer:1", "e2:server's e2:0"}));
    EXPECT_EQ(column("SELECT TITLE || ':' || ISDIRTY FROM USER_REMINDERS"),
              QStringList({"Water twice:1"}));

    // The newer values go up with the next sync.
    replyWith(ordered_json::parse(R"({"status": "SUCCESS"})"));
    EXPECT_TRUE(sync());
    const ordered_json next = payloadOf(1);
    // Only e1 is left to send, since e2 took the server's text and was cleared.
    ASSERT_EQ(next["ClientChanges"].size(), 1u);
    EXPECT_EQ(next["ClientChanges"][0]["EntryContent"], "mine, newer");
    EXPECT_EQ(next["ClientReminders"][0]["Title"], "Water twice");
    EXPECT_EQ(dirtyMarks(), QStringList({"e1:0", "e2:0", "r1:0"}));
}

} // namespace
