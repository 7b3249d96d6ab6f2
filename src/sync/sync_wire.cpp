#include "sync/sync_wire.h"

#include "store/encodings.h"
#include "sync/wire_json.h"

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

std::string textOrEmpty(const KeyedRow& row, const char* column) {
    return utf8(sqlValueToText(row.value(QString::fromLatin1(column))));
}

// The column's text, or `whenNull` when the column is NULL.
std::string textOrWhenNull(const KeyedRow& row, const char* column, const QString& whenNull) {
    const SqlValue value = row.value(QString::fromLatin1(column));
    return utf8(isNull(value) ? whenNull : sqlValueToText(value));
}

std::optional<qint64> integerOf(const KeyedRow& row, const char* column) {
    const SqlValue value = row.value(QString::fromLatin1(column));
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

qint64 integerOr(const KeyedRow& row, const char* column, qint64 fallback) {
    return integerOf(row, column).value_or(fallback);
}

ordered_json integerOrNull(const KeyedRow& row, const char* column) {
    const std::optional<qint64> number = integerOf(row, column);
    return number ? ordered_json(*number) : ordered_json(nullptr);
}

QString cutAtFraction(const QString& time) {
    const qsizetype dot = time.indexOf(QLatin1Char('.'));
    return dot >= 0 ? time.left(dot) : time;
}

// The column as a time without fraction; `whenMissing` when NULL (or also when empty, if asked).
std::string asTime(const KeyedRow& row, const char* column, bool emptyIsMissing) {
    const SqlValue value = row.value(QString::fromLatin1(column));
    const QString text = sqlValueToText(value);
    if (isNull(value) || (emptyIsMissing && text.isEmpty()))
        return utf8(kBeginningOfTime);
    return utf8(cutAtFraction(text));
}

const QString kNone = QStringLiteral("NONE");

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

QString yesNo(const json& object, std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (const json* value = present(object, name))
            return isYes(*value) ? QStringLiteral("1") : QStringLiteral("0");
    return QStringLiteral("0");
}

QString wholeOr(const json& object, std::initializer_list<const char*> names, qint64 fallback) {
    for (const char* name : names)
        if (const json* value = present(object, name))
            return QString::number(wholeNumber(*value).value_or(fallback));
    return QString::number(fallback);
}

const QString kNullText = QStringLiteral("null");

} // namespace

ordered_json entryObject(const KeyedRow& row) {
    ordered_json object = ordered_json::object();
    object["AppUUID"] = textOrEmpty(row, "ENTRYID");
    object["EntryContent"] = textOrEmpty(row, "ENTRYCONTENT");
    object["EntryDate"] = asTime(row, "ENTRYDATE", true);
    object["IsHidden"] = integerOr(row, "ISHIDDEN", 0);
    object["UpdatedAt"] = asTime(row, "UPDATEDAT", true);
    object["EntryType"] = integerOr(row, "ENTRY_TYPE", 0);
    object["RecurrenceRule"] = textOrWhenNull(row, "RECURRENCE_RULE", kNone);
    object["WeekendBehavior"] = integerOr(row, "WEEKEND_BEHAVIOR", 0);
    object["AssignedTo"] = textOrEmpty(row, "ASSIGNED_TO");
    object["ParentEntryId"] = textOrEmpty(row, "PARENT_ENTRY_ID");
    object["IsDeleted"] = integerOr(row, "ISDELETED", 0);
    object["SyncFlags"] = textOrWhenNull(row, "SYNC_FLAGS", encodings::kDefaultSyncFlags);
    return object;
}

ordered_json reminderObject(const KeyedRow& row) {
    ordered_json object = ordered_json::object();
    object["ReminderID"] = textOrEmpty(row, "REMINDERID");
    object["Title"] = textOrEmpty(row, "TITLE");
    object["Body"] = textOrEmpty(row, "BODY");
    object["Hour"] = integerOr(row, "HOUR", 0);
    object["Minute"] = integerOr(row, "MINUTE", 0);
    object["RecurrenceRule"] = textOrWhenNull(row, "RECURRENCE_RULE", kNone);
    object["TargetYear"] = integerOrNull(row, "TARGET_YEAR");
    object["TargetMonth"] = integerOrNull(row, "TARGET_MONTH");
    object["TargetDay"] = integerOrNull(row, "TARGET_DAY");
    object["Weekdays"] = textOrEmpty(row, "WEEKDAYS");
    object["ShiftToFriday"] = integerOr(row, "SHIFT_TO_FRIDAY", 0);
    object["ShowOnCalendar"] = integerOr(row, "SHOW_ON_CALENDAR", 1);
    object["UpdatedAt"] = asTime(row, "UPDATEDAT", false);
    object["IsDeleted"] = integerOr(row, "ISDELETED", 0);
    object["SyncFlags"] = textOrWhenNull(row, "SYNC_FLAGS", encodings::kDefaultSyncFlags);
    object["IsActive"] = integerOr(row, "IS_ACTIVE", 1);
    return object;
}

ordered_json urlObject(const KeyedRow& row) {
    ordered_json object = ordered_json::object();
    object["UrlID"] = textOrEmpty(row, "URL_ID");
    object["Title"] = textOrEmpty(row, "TITLE");
    object["Url"] = textOrEmpty(row, "URL");
    object["UpdatedAt"] = asTime(row, "UPDATEDAT", false);
    object["IsDeleted"] = integerOr(row, "ISDELETED", 0);
    return object;
}

ordered_json notebookObject(const KeyedRow& row) {
    ordered_json object = ordered_json::object();
    object["NotebookID"] = textOrEmpty(row, "NOTEBOOK_ID");
    object["Name"] = textOrEmpty(row, "NAME");
    object["QueryPayload"] = textOrEmpty(row, "QUERY_PAYLOAD");
    object["Icon"] = textOrEmpty(row, "ICON");
    object["SortOrder"] = integerOr(row, "SORT_ORDER", 0);
    object["UpdatedAt"] = asTime(row, "UPDATEDAT", false);
    object["IsDeleted"] = integerOr(row, "ISDELETED", 0);
    return object;
}

ServerEntry readServerEntry(const json& object) {
    ServerEntry entry;
    entry.id = firstTextOr(object, {"APP_UUID", "ENTRYID", "AppUUID"}, QString());
    entry.content = firstTextOr(object, {"ENTRYCONTENT", "EntryContent"}, QString());
    const json* date = present(object, "ENTRYDATE");
    if (!date)
        date = present(object, "EntryDate");
    entry.date = date ? encodings::storedEntryDate(textForm(*date)) : QString();
    entry.updatedAt = firstTextOr(object, {"UPDATEDAT", "UpdatedAt"}, QString());
    entry.hidden = yesNo(object, {"ISHIDDEN", "IsHidden"});
    entry.recurrence = firstTextOr(object, {"RECURRENCE_RULE", "RecurrenceRule"}, kNone);
    entry.weekend = wholeOr(object, {"WEEKEND_BEHAVIOR", "WeekendBehavior"}, 0);
    entry.assignedTo = firstTextOr(object, {"ASSIGNED_TO", "AssignedTo"}, QString());
    entry.parent = firstTextOr(object, {"PARENT_ENTRY_ID", "ParentEntryId"}, QString());
    entry.flags = firstTextOr(object, {"SYNC_FLAGS", "SyncFlags"}, encodings::kDefaultSyncFlags);
    entry.type = wholeOr(object, {"ENTRY_TYPE", "EntryType"}, 0);
    // An entry without an id maps to the same local row on every sync through its content.
    if (entry.id.isEmpty() || entry.id == kNullText)
        entry.id = encodings::legacyFallbackId(entry.content);
    return entry;
}

ServerReminder readServerReminder(const json& object) {
    ServerReminder reminder;
    reminder.id = textOr(object, "ReminderID", kNullText);
    reminder.title = textOr(object, "Title", kNullText);
    reminder.body = textOr(object, "Body", QString());
    reminder.hour = wholeOr(object, {"Hour"}, 0);
    reminder.minute = wholeOr(object, {"Minute"}, 0);
    reminder.rule = textOr(object, "RecurrenceRule", kNullText);
    reminder.year = textOr(object, "TargetYear", QString());
    reminder.month = textOr(object, "TargetMonth", QString());
    reminder.day = textOr(object, "TargetDay", QString());
    reminder.weekdays = textOr(object, "Weekdays", QString());
    reminder.shiftToFriday = wholeOr(object, {"ShiftToFriday"}, 0);
    reminder.showOnCalendar = wholeOr(object, {"ShowOnCalendar"}, 1);
    reminder.updatedAt = textOr(object, "UpdatedAt", kNullText);
    reminder.isDeleted = yesNo(object, {"IsDeleted"});
    reminder.flags = firstTextOr(object, {"SYNC_FLAGS", "SyncFlags"}, encodings::kDefaultSyncFlags);
    reminder.isActive = yesNo(object, {"IsActive"});
    return reminder;
}

ServerUrl readServerUrl(const json& object) {
    ServerUrl url;
    url.id = textOr(object, "UrlID", kNullText);
    url.title = textOr(object, "Title", kNullText);
    url.url = textOr(object, "Url", kNullText);
    url.updatedAt = textOr(object, "UpdatedAt", kNullText);
    url.isDeleted = yesNo(object, {"IsDeleted"});
    return url;
}

ServerNotebook readServerNotebook(const json& object) {
    ServerNotebook notebook;
    notebook.id = textOr(object, "NotebookID", kNullText);
    notebook.name = textOr(object, "Name", kNullText);
    notebook.queryPayload = textOr(object, "QueryPayload", kNullText);
    notebook.icon = textOr(object, "Icon", QString());
    notebook.sortOrder = wholeOr(object, {"SortOrder"}, 0);
    notebook.updatedAt = textOr(object, "UpdatedAt", kNullText);
    notebook.isDeleted = yesNo(object, {"IsDeleted"});
    return notebook;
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
