/*
 * Checks what a sync sends, down to member order and JSON types, and when it sends nothing at all.
 * Rows are written with SQL, sync() runs, and the recorded request is decoded and compared. The
 * replies here are refusals, because only the outgoing side matters.
 */
#include "sync_fixture.h"

namespace {

using nlohmann::ordered_json;

// Seeds nothing itself, because the tests need different starting states: full tables, empty
// tables or no schema at all.
class SyncRequest : public SyncTest {};

TEST_F(SyncRequest, sendsEveryDirtyRowDoubleEncodedWithMembersInOrder) {
    // The NULL and unreadable columns are there to draw out the defaults used when sending. e2 is
    // clean and must be missing from the payload.
    seed({
        "INSERT INTO JOURNAL_ENTRIES (ENTRYID, ENTRYCONTENT, ENTRYDATE, ISHIDDEN, UPDATEDAT, "
        "ISDIRTY, ENTRY_TYPE, RECURRENCE_RULE, WEEKEND_BEHAVIOR, ASSIGNED_TO, PARENT_ENTRY_ID, "
        "ISDELETED, SYNC_FLAGS, IS_PINNED) VALUES ('e1', 'Say \"hi\" \u00e9', "
        "'2025-03-01 10:20:30.123', 1, NULL, 1, 1, NULL, 2, NULL, 'p1', 0, NULL, 1)",
        "INSERT INTO JOURNAL_ENTRIES (ENTRYID, ENTRYCONTENT, ENTRYDATE, ISDIRTY, UPDATEDAT) VALUES "
        "('e2', 'clean', '2025-03-01 08:00:00', 0, 'x')",
        "INSERT INTO USER_REMINDERS (REMINDERID, TITLE, BODY, HOUR, MINUTE, RECURRENCE_RULE, "
        "TARGET_YEAR, TARGET_MONTH, TARGET_DAY, WEEKDAYS, SHIFT_TO_FRIDAY, SHOW_ON_CALENDAR, "
        "IS_ACTIVE, UPDATEDAT, ISDIRTY, ISDELETED, SYNC_FLAGS) VALUES ('r1', 'T', NULL, 7, 'x', "
        "'ONCE', NULL, 3, 'x', '1,3', 1, NULL, NULL, '2025-03-01T09:00:00.5Z', 1, 0, "
        "'100000000000000')",
        "INSERT INTO USER_REMINDERS (REMINDERID, TARGET_YEAR, ISDIRTY) VALUES ('r2', 2025, 1)",
        "INSERT INTO USER_URLS (URL_ID, TITLE, URL, UPDATEDAT, ISDIRTY, ISDELETED) VALUES ('u1', "
        "'Docs', 'https://example.org', NULL, 1, 1)",
        "INSERT INTO VIRTUAL_NOTEBOOKS (NOTEBOOK_ID, NAME, QUERY_PAYLOAD, ICON, SORT_ORDER, "
        "UPDATEDAT, ISDIRTY, ISDELETED) VALUES ('n1', 'Work', '{\"q\":1}', '', 4, "
        "'2025-03-01T08:00:00', 1, 0)",
    });
    preferences().setInt("current_userid", 42);
    preferences().setString("last_sync_time", "2025-02-01T07:00:00");
    // Refused on purpose: the request is recorded all the same, and the test needs no rows to come
    // back.
    server.enqueueJson("{\"d\":\"{\\\"status\\\":\\\"FAILED\\\"}\"}");

    EXPECT_FALSE(sync());

    ASSERT_EQ(server.requests().size(), 1);
    const RecordedRequest& request = server.requests()[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/MobileSync.aspx/SYNCDATABASE");
    EXPECT_EQ(request.header("Content-Type"), "application/json; charset=utf-8");
    const ordered_json outer = ordered_json::parse(request.body.toStdString());
    // The body may hold nothing but the one string member that carries the payload.
    ASSERT_EQ(outer.size(), 1u);
    ASSERT_TRUE(outer.at("syncPayloadJson").is_string());

    // How a bad value is sent depends on the column: 'x' as MINUTE becomes 0, but as TARGET_DAY it
    // becomes null. NULL in UPDATEDAT becomes the 1900 date, and NULL in IS_ACTIVE or
    // SHOW_ON_CALENDAR becomes 1. Fractions of a second are cut, so 10:20:30.123 goes out as
    // 10:20:30 and 09:00:00.5Z as 09:00:00. IS_PINNED is not sent.
    const ordered_json expected = ordered_json::parse(R"({
      "UserID": 42, "LastSyncTime": "2025-02-01T07:00:00", "DeviceId": "Windows_DESKTOPAB123",
      "ClientChanges": [{"AppUUID": "e1", "EntryContent": "Say \"hi\" \u00e9",
        "EntryDate": "2025-03-01 10:20:30", "IsHidden": 1, "UpdatedAt": "1900-01-01T00:00:00",
        "EntryType": 1, "RecurrenceRule": "NONE", "WeekendBehavior": 2, "AssignedTo": "",
        "ParentEntryId": "p1", "IsDeleted": 0, "SyncFlags": "000000000000000"}],
      "ClientReminders": [
        {"ReminderID": "r1", "Title": "T", "Body": "", "Hour": 7, "Minute": 0,
         "RecurrenceRule": "ONCE", "TargetYear": null, "TargetMonth": 3, "TargetDay": null,
         "Weekdays": "1,3", "ShiftToFriday": 1, "ShowOnCalendar": 1,
         "UpdatedAt": "2025-03-01T09:00:00", "IsDeleted": 0, "SyncFlags": "100000000000000",
         "IsActive": 1},
        {"ReminderID": "r2", "Title": "", "Body": "", "Hour": 0, "Minute": 0,
         "RecurrenceRule": "NONE", "TargetYear": 2025, "TargetMonth": null, "TargetDay": null,
         "Weekdays": "", "ShiftToFriday": 0, "ShowOnCalendar": 1,
         "UpdatedAt": "1900-01-01T00:00:00", "IsDeleted": 0, "SyncFlags": "000000000000000",
         "IsActive": 1}],
      "ClientUrls": [{"UrlID": "u1", "Title": "Docs", "Url": "https://example.org",
        "UpdatedAt": "1900-01-01T00:00:00", "IsDeleted": 1}],
      "ClientNotebooks": [{"NotebookID": "n1", "Name": "Work", "QueryPayload": "{\"q\":1}",
        "Icon": "", "SortOrder": 4, "UpdatedAt": "2025-03-01T08:00:00", "IsDeleted": 0}]
    })");
    // dump() keeps member order and JSON types, so equal texts mean equal order, types and values.
    EXPECT_EQ(payloadOf(0).dump(2), expected.dump(2));
}

TEST_F(SyncRequest, emptyEntryTableAsksForEverythingFrom1900) {
    // Creates the tables but no rows, which is the state under test.
    seed({});
    preferences().setInt("current_userid", 7);
    preferences().setString("last_sync_time", "2025-02-01T07:00:00");
    server.enqueueJson("{\"d\":\"{\\\"status\\\":\\\"FAILED\\\"}\"}");
    sync();
    ASSERT_EQ(server.requests().size(), 1);
    // The stored time of February 2025 is passed over. With no entries left, asking only for later
    // changes would never bring the older ones back.
    EXPECT_EQ(payloadOf(0)["LastSyncTime"], "1900-01-01T00:00:00");
    EXPECT_EQ(payloadOf(0)["ClientChanges"], ordered_json::array());
    EXPECT_TRUE(console.contains("Local DB is empty! Forcing a full sync from 1900..."));
}

TEST_F(SyncRequest, withoutAUserNothingIsSent) {
    // The unset id has to come first, because the second round stores 0 and nothing removes it
    // again.
    for (const std::optional<qint64>& user : {std::optional<qint64>(), std::optional<qint64>(0)}) {
        if (user)
            preferences().setInt("current_userid", *user);
        EXPECT_FALSE(sync());
    }
    EXPECT_TRUE(server.requests().isEmpty());
    // One line for each round. Comparing the whole list also shows that nothing else was printed.
    EXPECT_EQ(console.lines(), QStringList(2, "Sync aborted: No active user ID found in memory."));
}

TEST_F(SyncRequest, deviceIdIsMadeOnceFromTheComputerName) {
    EXPECT_EQ(service()._getDeviceId(), "Windows_DESKTOPAB123");
    EXPECT_EQ(preferences().getString("cached_device_id"), "Windows_DESKTOPAB123");
    // Renaming the computer after the first call shows that the stored id is used and not made
    // again, so the server keeps seeing the same device.
    appInfo->setDeviceName("other-name");
    EXPECT_EQ(service()._getDeviceId(), "Windows_DESKTOPAB123");
}

} // namespace
