#include "sync/sync_wire.h"

#include "store/encodings.h"
#include "sync/wire_json.h"

#include <array>

using nlohmann::json;
using nlohmann::ordered_json;
using namespace wirejson;

namespace syncwire {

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

struct PayloadMember {
    const char* name;
    const char* column;
    FromColumn from;
    qint64 fallback = 0;
};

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
        return number ? ordered_json(*number) : ordered_json(nullptr);
    }
    case FromColumn::Time:
    case FromColumn::TimeOrBlank: {
        const QString text = sqlValueToText(value);
        const bool missing =
            isNull(value) || (member.from == FromColumn::TimeOrBlank && text.isEmpty());
        return utf8(missing ? kBeginningOfTime : cutAtFraction(text));
    }
    }
    return nullptr;
}

template <std::size_t N>
ordered_json payloadObject(const KeyedRow& row, const PayloadMember (&members)[N]) {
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
const PayloadMember kNotebookMembers[] = {
    {"NotebookID", "NOTEBOOK_ID", FromColumn::Text},
    {"Name", "NAME", FromColumn::Text},
    {"QueryPayload", "QUERY_PAYLOAD", FromColumn::Text},
    {"Icon", "ICON", FromColumn::Text},
    {"SortOrder", "SORT_ORDER", FromColumn::Integer},
    {"UpdatedAt", "UPDATEDAT", FromColumn::Time},
    {"IsDeleted", "ISDELETED", FromColumn::Integer},
};

const json& requireObject(const json& value, const char* list, std::size_t index) {
    if (!value.is_object())
        throw ReplyShapeError("Element " + std::to_string(index) + " of \"" + list +
                              "\" is not an object.");
    return value;
}

template <typename Row, typename Reader>
QList<Row> readList(const json& result, const char* name, Reader reader) {
    QList<Row> rows;
    const json* list = present(result, name);
    if (!list)
        return rows;
    if (!list->is_array())
        throw ReplyShapeError(std::string("\"") + name + "\" is not a list.");
    rows.reserve(static_cast<qsizetype>(list->size()));
    for (std::size_t i = 0; i < list->size(); ++i)
        rows.append(reader(requireObject((*list)[i], name, i)));
    return rows;
}

// How a server field becomes the text that is stored.
enum class ToStored {
    Text,  // the text form, or `absent`
    Flags, // the text form, or the default flags
    Whole, // a whole number from the text form, or `absent` when missing or not whole
    YesNo, // "1" for true, 1, "true" and "1"; anything else and a missing field "0"
    Date,  // the stored form of a server date, or `absent`
};

// One field of a server row: its names, looked up in order, and its conversion.
template <typename Row> struct ServerField {
    QString Row::*target;
    std::array<const char*, 3> names; // unused places are null
    ToStored to;
    const char* absent = "";
};

QString storedValue(const json* value, ToStored to, const char* absent) {
    switch (to) {
    case ToStored::Text:
        return value ? textForm(*value) : QString::fromLatin1(absent);
    case ToStored::Flags:
        return value ? textForm(*value) : encodings::kDefaultSyncFlags;
    case ToStored::Whole: {
        const qint64 fallback = QByteArray(absent).toLongLong();
        return QString::number(value ? wholeNumber(*value).value_or(fallback) : fallback);
    }
    case ToStored::YesNo:
        return value && isYes(*value) ? QStringLiteral("1") : QStringLiteral("0");
    case ToStored::Date:
        return value ? encodings::storedEntryDate(textForm(*value)) : QString::fromLatin1(absent);
    }
    return QString();
}

template <typename Row, std::size_t N>
Row readRow(const json& object, const ServerField<Row> (&fields)[N]) {
    Row row;
    for (const ServerField<Row>& field : fields) {
        const json* value = nullptr;
        for (const char* name : field.names)
            if (name && !value)
                value = present(object, name);
        row.*field.target = storedValue(value, field.to, field.absent);
    }
    return row;
}

const char* const kNullText = "null";

const ServerField<ServerEntry> kEntryFields[] = {
    {&ServerEntry::id, {"APP_UUID", "ENTRYID", "AppUUID"}, ToStored::Text},
    {&ServerEntry::content, {"ENTRYCONTENT", "EntryContent"}, ToStored::Text},
    {&ServerEntry::date, {"ENTRYDATE", "EntryDate"}, ToStored::Date},
    {&ServerEntry::updatedAt, {"UPDATEDAT", "UpdatedAt"}, ToStored::Text},
    {&ServerEntry::hidden, {"ISHIDDEN", "IsHidden"}, ToStored::YesNo},
    {&ServerEntry::recurrence, {"RECURRENCE_RULE", "RecurrenceRule"}, ToStored::Text, "NONE"},
    {&ServerEntry::weekend, {"WEEKEND_BEHAVIOR", "WeekendBehavior"}, ToStored::Whole, "0"},
    {&ServerEntry::assignedTo, {"ASSIGNED_TO", "AssignedTo"}, ToStored::Text},
    {&ServerEntry::parent, {"PARENT_ENTRY_ID", "ParentEntryId"}, ToStored::Text},
    {&ServerEntry::flags, {"SYNC_FLAGS", "SyncFlags"}, ToStored::Flags},
    {&ServerEntry::type, {"ENTRY_TYPE", "EntryType"}, ToStored::Whole, "0"},
};
const ServerField<ServerReminder> kReminderFields[] = {
    {&ServerReminder::id, {"ReminderID"}, ToStored::Text, kNullText},
    {&ServerReminder::title, {"Title"}, ToStored::Text, kNullText},
    {&ServerReminder::body, {"Body"}, ToStored::Text},
    {&ServerReminder::hour, {"Hour"}, ToStored::Whole, "0"},
    {&ServerReminder::minute, {"Minute"}, ToStored::Whole, "0"},
    {&ServerReminder::rule, {"RecurrenceRule"}, ToStored::Text, kNullText},
    {&ServerReminder::year, {"TargetYear"}, ToStored::Text},
    {&ServerReminder::month, {"TargetMonth"}, ToStored::Text},
    {&ServerReminder::day, {"TargetDay"}, ToStored::Text},
    {&ServerReminder::weekdays, {"Weekdays"}, ToStored::Text},
    {&ServerReminder::shiftToFriday, {"ShiftToFriday"}, ToStored::Whole, "0"},
    {&ServerReminder::showOnCalendar, {"ShowOnCalendar"}, ToStored::Whole, "1"},
    {&ServerReminder::updatedAt, {"UpdatedAt"}, ToStored::Text, kNullText},
    {&ServerReminder::isDeleted, {"IsDeleted"}, ToStored::YesNo},
    {&ServerReminder::flags, {"SYNC_FLAGS", "SyncFlags"}, ToStored::Flags},
    {&ServerReminder::isActive, {"IsActive"}, ToStored::YesNo},
};
const ServerField<ServerUrl> kUrlFields[] = {
    {&ServerUrl::id, {"UrlID"}, ToStored::Text, kNullText},
    {&ServerUrl::title, {"Title"}, ToStored::Text, kNullText},
    {&ServerUrl::url, {"Url"}, ToStored::Text, kNullText},
    {&ServerUrl::updatedAt, {"UpdatedAt"}, ToStored::Text, kNullText},
    {&ServerUrl::isDeleted, {"IsDeleted"}, ToStored::YesNo},
};
const ServerField<ServerNotebook> kNotebookFields[] = {
    {&ServerNotebook::id, {"NotebookID"}, ToStored::Text, kNullText},
    {&ServerNotebook::name, {"Name"}, ToStored::Text, kNullText},
    {&ServerNotebook::queryPayload, {"QueryPayload"}, ToStored::Text, kNullText},
    {&ServerNotebook::icon, {"Icon"}, ToStored::Text},
    {&ServerNotebook::sortOrder, {"SortOrder"}, ToStored::Whole, "0"},
    {&ServerNotebook::updatedAt, {"UpdatedAt"}, ToStored::Text, kNullText},
    {&ServerNotebook::isDeleted, {"IsDeleted"}, ToStored::YesNo},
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

ServerEntry readServerEntry(const json& object) {
    ServerEntry entry = readRow(object, kEntryFields);
    // An entry without an id maps to the same local row on every sync through its content.
    if (entry.id.isEmpty() || entry.id == QLatin1String(kNullText))
        entry.id = encodings::legacyFallbackId(entry.content);
    return entry;
}

ServerReminder readServerReminder(const json& object) {
    return readRow(object, kReminderFields);
}

ServerUrl readServerUrl(const json& object) {
    return readRow(object, kUrlFields);
}

ServerNotebook readServerNotebook(const json& object) {
    return readRow(object, kNotebookFields);
}

ServerChanges readServerChanges(const json& result) {
    ServerChanges changes;
    changes.entries = readList<ServerEntry>(result, "serverChanges", readServerEntry);
    changes.reminders = readList<ServerReminder>(result, "serverReminders", readServerReminder);
    changes.urls = readList<ServerUrl>(result, "serverUrls", readServerUrl);
    changes.notebooks = readList<ServerNotebook>(result, "serverNotebooks", readServerNotebook);
    return changes;
}

} // namespace syncwire
