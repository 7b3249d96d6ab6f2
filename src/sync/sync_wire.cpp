/*
 * Selects the locally changed rows of four tables and turns each row into the JSON object that is
 * sent to the server. A table of PayloadMember entries per row kind says which column feeds which
 * member and how; payloadObject walks it and payloadValue does one conversion. The four public
 * functions differ only in the table they pass. Columns are looked up by name, so a select and its
 * member table must be changed together.
 */
#include "sync/sync_wire.h"

#include "store/encodings.h"

using nlohmann::ordered_json;

namespace syncwire {

// ISDIRTY is read here but has no payload member. Every column named in kEntryMembers has to stay
// in this list, as the row is asked for it by name.
const QString kDirtyEntriesSql = QStringLiteral(
    "SELECT ENTRYID, ENTRYCONTENT, ENTRYDATE, ISHIDDEN, UPDATEDAT, ISDIRTY, ENTRY_TYPE, "
    "RECURRENCE_RULE, WEEKEND_BEHAVIOR, ASSIGNED_TO, PARENT_ENTRY_ID, ISDELETED, SYNC_FLAGS FROM "
    "JOURNAL_ENTRIES WHERE ISDIRTY = 1");
const QString kDirtyRemindersSql = QStringLiteral(
    "SELECT REMINDERID, TITLE, BODY, HOUR, MINUTE, RECURRENCE_RULE, TARGET_YEAR, TARGET_MONTH, "
    "TARGET_DAY, WEEKDAYS, SHIFT_TO_FRIDAY, SHOW_ON_CALENDAR, UPDATEDAT, ISDELETED, SYNC_FLAGS, "
    "IS_ACTIVE FROM USER_REMINDERS WHERE ISDIRTY = 1");
const QString kDirtyUrlsSql = QStringLiteral(
    "SELECT URL_ID, TITLE, URL, UPDATEDAT, ISDELETED FROM USER_URLS WHERE ISDIRTY = 1");
const QString kDirtyNotebooksSql =
    QStringLiteral("SELECT NOTEBOOK_ID, NAME, QUERY_PAYLOAD, ICON, SORT_ORDER, UPDATEDAT, "
                   "ISDELETED FROM VIRTUAL_NOTEBOOKS WHERE ISDIRTY = 1");

namespace {

std::string utf8(const QString& text) {
    return text.toStdString();
}

// Accepts an integer column or a text that is wholly a number once trimmed: " 7 " gives 7, while
// "7.5", an empty text or any other kind of value gives nothing.
std::optional<qint64> integerOf(const SqlValue& value) {
    if (const auto* number = std::get_if<qint64>(&value))
        return *number;
    if (const auto* text = std::get_if<QString>(&value)) {
        bool ok = false;
        const qint64 number = text->trimmed().toLongLong(&ok);
        if (ok)
            return number;
    }
    return std::nullopt;
}

// Drops everything from the first dot on: "2024-05-01T08:30:00.123" becomes "2024-05-01T08:30:00".
// A text without a dot comes back unchanged.
QString cutAtFraction(const QString& time) {
    const qsizetype dot = time.indexOf(QLatin1Char('.'));
    return dot >= 0 ? time.left(dot) : time;
}

const QString kNone = QStringLiteral("NONE");

// How a payload member is made from its column.
enum class FromColumn {
    Text,          // the text, or empty when NULL
    Rule,          // the text, or "NONE" when NULL
    Flags,         // the text, or the default flags when NULL
    Integer,       // the integer, or `fallback` when NULL or not a whole number
    IntegerOrNull, // the integer, or JSON null when NULL or not a whole number
    Time,          // the text cut at its fraction, or the beginning of time when NULL
    TimeOrBlank,   // the same, and the beginning of time also for an empty text
};

// One line of a member table. `fallback` is read only for FromColumn::Integer; the other
// conversions ignore it.
struct PayloadMember {
    const char* name;
    const char* column;
    FromColumn from;
    qint64 fallback = 0;
};

// Gives a JSON value for every input, so a member is never left out of the object: what is missing
// turns into a default or JSON null.
ordered_json payloadValue(const SqlValue& value, const PayloadMember& member) {
    switch (member.from) {
    case FromColumn::Text:
        return utf8(sqlValueToText(value));
    case FromColumn::Rule:
        return utf8(isNull(value) ? kNone : sqlValueToText(value));
    case FromColumn::Flags:
        return utf8(isNull(value) ? encodings::kDefaultSyncFlags : sqlValueToText(value));
    case FromColumn::Integer:
        return integerOf(value).value_or(member.fallback);
    case FromColumn::IntegerOrNull: {
        const std::optional<qint64> number = integerOf(value);
        // Both branches are wrapped as JSON so that the conditional has one type; a missing number
        // is sent as null and stays distinct from 0.
        return number ? ordered_json(*number) : ordered_json(nullptr);
    }
    case FromColumn::Time:
    case FromColumn::TimeOrBlank: {
        const QString text = sqlValueToText(value);
        // An empty text that is not NULL parts the two time kinds: Time sends it on as an empty
        // text, TimeOrBlank sends 1900-01-01T00:00:00.
        const bool missing =
            isNull(value) || (member.from == FromColumn::TimeOrBlank && text.isEmpty());
        return utf8(missing ? kBeginningOfTime : cutAtFraction(text));
    }
    }
    // Each enumerator returns inside the switch, so only a value outside the enumeration gets
    // here.
    return nullptr;
}

// The table is taken by reference to an array, so its length N is deduced and a new table line
// needs no count to be updated.
template <std::size_t N>
ordered_json payloadObject(const KeyedRow& row, const PayloadMember (&members)[N]) {
    // ordered_json keeps members in the order of insertion, which makes the table's order the
    // order on the wire; plain json would sort them by name.
    ordered_json object = ordered_json::object();
    for (const PayloadMember& member : members)
        object[member.name] = payloadValue(row.value(QString::fromLatin1(member.column)), member);
    return object;
}

// The payload objects, members in the order they are sent.
const PayloadMember kEntryMembers[] = {
    {"AppUUID", "ENTRYID", FromColumn::Text},
    {"EntryContent", "ENTRYCONTENT", FromColumn::Text},
    {"EntryDate", "ENTRYDATE", FromColumn::TimeOrBlank},
    {"IsHidden", "ISHIDDEN", FromColumn::Integer},
    {"UpdatedAt", "UPDATEDAT", FromColumn::TimeOrBlank},
    {"EntryType", "ENTRY_TYPE", FromColumn::Integer},
    {"RecurrenceRule", "RECURRENCE_RULE", FromColumn::Rule},
    {"WeekendBehavior", "WEEKEND_BEHAVIOR", FromColumn::Integer},
    {"AssignedTo", "ASSIGNED_TO", FromColumn::Text},
    {"ParentEntryId", "PARENT_ENTRY_ID", FromColumn::Text},
    {"IsDeleted", "ISDELETED", FromColumn::Integer},
    {"SyncFlags", "SYNC_FLAGS", FromColumn::Flags},
};
// An unreadable ShowOnCalendar or IsActive becomes 1, while the other Integer members become 0.
// The target date parts have no such default and go out as null. UpdatedAt uses Time, unlike the
// entries, so an empty text is kept.
const PayloadMember kReminderMembers[] = {
    {"ReminderID", "REMINDERID", FromColumn::Text},
    {"Title", "TITLE", FromColumn::Text},
    {"Body", "BODY", FromColumn::Text},
    {"Hour", "HOUR", FromColumn::Integer},
    {"Minute", "MINUTE", FromColumn::Integer},
    {"RecurrenceRule", "RECURRENCE_RULE", FromColumn::Rule},
    {"TargetYear", "TARGET_YEAR", FromColumn::IntegerOrNull},
    {"TargetMonth", "TARGET_MONTH", FromColumn::IntegerOrNull},
    {"TargetDay", "TARGET_DAY", FromColumn::IntegerOrNull},
    {"Weekdays", "WEEKDAYS", FromColumn::Text},
    {"ShiftToFriday", "SHIFT_TO_FRIDAY", FromColumn::Integer},
    {"ShowOnCalendar", "SHOW_ON_CALENDAR", FromColumn::Integer, 1},
    {"UpdatedAt", "UPDATEDAT", FromColumn::Time},
    {"IsDeleted", "ISDELETED", FromColumn::Integer},
    {"SyncFlags", "SYNC_FLAGS", FromColumn::Flags},
    {"IsActive", "IS_ACTIVE", FromColumn::Integer, 1},
};
const PayloadMember kUrlMembers[] = {
    {"UrlID", "URL_ID", FromColumn::Text},
    {"Title", "TITLE", FromColumn::Text},
    {"Url", "URL", FromColumn::Text},
    {"UpdatedAt", "UPDATEDAT", FromColumn::Time},
    {"IsDeleted", "ISDELETED", FromColumn::Integer},
};
// SortOrder goes out as 0 when the column holds no whole number; the text members go out empty
// when NULL.
const PayloadMember kNotebookMembers[] = {
    {"NotebookID", "NOTEBOOK_ID", FromColumn::Text},
    {"Name", "NAME", FromColumn::Text},
    {"QueryPayload", "QUERY_PAYLOAD", FromColumn::Text},
    {"Icon", "ICON", FromColumn::Text},
    {"SortOrder", "SORT_ORDER", FromColumn::Integer},
    {"UpdatedAt", "UPDATEDAT", FromColumn::Time},
    {"IsDeleted", "ISDELETED", FromColumn::Integer},
};

} // namespace

ordered_json entryObject(const KeyedRow& row) {
    return payloadObject(row, kEntryMembers);
}

ordered_json reminderObject(const KeyedRow& row) {
    return payloadObject(row, kReminderMembers);
}

ordered_json urlObject(const KeyedRow& row) {
    return payloadObject(row, kUrlMembers);
}

ordered_json notebookObject(const KeyedRow& row) {
    return payloadObject(row, kNotebookMembers);
}

} // namespace syncwire
