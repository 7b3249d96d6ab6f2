/*
 * Turns server rows, read from JSON, into rows of plain texts ready for storing. Four constant
 * tables map each target member to the names it is looked up under, the conversion to apply and
 * the text for a missing value. One class template works from such a table: a reader asks it for
 * the place of each member name, fills the places of one row and hands them to add(), which picks,
 * converts and appends. Entries get one further step that supplies an id when the server sent
 * none.
 */
#include "sync/server_rows.h"

#include "store/encodings.h"
#include "sync/wire_json.h"

#include <array>

using nlohmann::json;
using namespace wirejson;

namespace syncwire {
namespace {

// How a server field becomes the text that is stored.
enum class ToStored {
    Text,  // the text form, or `absent`
    Flags, // the text form, or the default flags
    Whole, // a whole number from the text form, or `absent` when missing or not whole
    YesNo, // "1" for true, 1, "true" and "1"; anything else and a missing field "0"
    Date,  // the stored form of a server date, or `absent`
};

// Sets the width of the name array in each field and so the spacing of the places. The entry id,
// with its three names, needs all of it; a field with a fourth name would not compile until this
// is raised.
constexpr std::size_t kMaxNames = 3;

// One field of a server row: its names, looked up in order, and its conversion.
template <typename Row> struct ServerField {
    // A pointer to member, so that one loop can fill any row type; this works because each listed
    // member is a QString, even those that hold numbers or yes/no values.
    QString Row::*target;
    std::array<std::string_view, kMaxNames> names; // unused places are empty
    ToStored to;
    const char* absent = "";
};

// A null `value` means that none of the field's names brought a value. Flags and YesNo have fixed
// fallbacks and ignore `absent`, so setting it in a table line for those two has no effect.
QString storedValue(const json* value, ToStored to, const char* absent) {
    switch (to) {
    case ToStored::Text:
        return value ? textForm(*value) : QString::fromLatin1(absent);
    case ToStored::Flags:
        return value ? textForm(*value) : encodings::kDefaultSyncFlags;
    case ToStored::Whole: {
        // Parsing the fallback gives 0 for the empty default text and 1 for "1". A Whole field
        // therefore ends up as a decimal number, never as an empty text.
        const qint64 fallback = QByteArray(absent).toLongLong();
        return QString::number(value ? wholeNumber(*value).value_or(fallback) : fallback);
    }
    case ToStored::YesNo:
        return value && isYes(*value) ? QStringLiteral("1") : QStringLiteral("0");
    case ToStored::Date:
        return value ? encodings::storedEntryDate(textForm(*value)) : QString::fromLatin1(absent);
    }
    // Each enumerator returns above; this line gives the function a result on the remaining path.
    return QString();
}

// Field `f` looked up under its name `n` has the place f * kMaxNames + n.
template <typename Row, std::size_t N> class FieldRowList final : public ServerRowList {
public:
    // The table and `rows` are held by reference, so both must outlive this object. `finish` may
    // be null.
    FieldRowList(const ServerField<Row> (&fields)[N], QList<Row>& rows, void (*finish)(Row&))
        : m_fields(fields)
        , m_rows(rows)
        , m_finish(finish) {}

    // The comparison is exact, including case, which is why the tables list both "UPDATEDAT" and
    // "UpdatedAt". In the entry table "UpdatedAt" is name 1 of field 3, so its place is 3 * 3 + 1
    // = 10.
    int placeOf(std::string_view name) const override {
        for (std::size_t f = 0; f < N; ++f)
            for (std::size_t n = 0; n < kMaxNames; ++n)
                if (!m_fields[f].names[n].empty() && m_fields[f].names[n] == name)
                    return static_cast<int>(f * kMaxNames + n);
        return -1;
    }

    // Unused name places are counted too, which keeps the place formula simple: the 11 entry
    // fields need 33 places, and those without a name just stay null.
    std::size_t placeCount() const override { return N * kMaxNames; }

    // Expects `members` to hold at least placeCount() places, since they are indexed without a
    // check.
    void add(const RowMembers& members) override {
        Row row;
        for (std::size_t f = 0; f < N; ++f) {
            const json* value = nullptr;
            // The order of the names in the table decides, not the order in the JSON text. If a
            // row has both "AppUUID" and "ENTRYID", the latter is taken; if "ENTRYID" is null, the
            // search goes on to "AppUUID".
            for (std::size_t n = 0; n < kMaxNames && !value; ++n)
                if (!members[f * kMaxNames + n].is_null())
                    value = &members[f * kMaxNames + n];
            const ServerField<Row>& field = m_fields[f];
            row.*field.target = storedValue(value, field.to, field.absent);
        }
        // Runs after all fields are converted, because it may derive one field from another, as
        // the entry id is derived from the content.
        if (m_finish)
            m_finish(row);
        m_rows.append(std::move(row));
    }

    void clear() override { m_rows.clear(); }

private:
    const ServerField<Row> (&m_fields)[N];
    QList<Row>& m_rows;
    void (*m_finish)(Row&);
};

// Deduces the row type and the table length, so adding a line to a table needs no change elsewhere
// in this code.
template <typename Row, std::size_t N>
std::unique_ptr<ServerRowList> rowList(const ServerField<Row> (&fields)[N], QList<Row>& rows,
                                       void (*finish)(Row&) = nullptr) {
    return std::make_unique<FieldRowList<Row, N>>(fields, rows, finish);
}

const char* const kNullText = "null";

// The order of the lines only determines the places. A missing id stays empty here, unlike in the
// other three tables, and is then replaced by giveIdlessEntryItsFallbackId.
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
// The target year, month and day are Text, so a missing one stays empty instead of turning into 0.
// A missing "ShowOnCalendar" counts as shown, while a missing "IsActive" counts as not active.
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

// An entry without an id maps to the same local row on every sync through its content.
void giveIdlessEntryItsFallbackId(ServerEntry& entry) {
    // A missing id and a JSON null both arrive as the empty text; the second test catches an id
    // sent as the word "null". The content must already be converted at this point.
    if (entry.id.isEmpty() || entry.id == QLatin1String(kNullText))
        entry.id = encodings::legacyFallbackId(entry.content);
}

} // namespace

std::unique_ptr<ServerRowList> entryRows(QList<ServerEntry>& rows) {
    return rowList(kEntryFields, rows, giveIdlessEntryItsFallbackId);
}

std::unique_ptr<ServerRowList> reminderRows(QList<ServerReminder>& rows) {
    return rowList(kReminderFields, rows);
}

std::unique_ptr<ServerRowList> urlRows(QList<ServerUrl>& rows) {
    return rowList(kUrlFields, rows);
}

std::unique_ptr<ServerRowList> notebookRows(QList<ServerNotebook>& rows) {
    return rowList(kNotebookFields, rows);
}

} // namespace syncwire
