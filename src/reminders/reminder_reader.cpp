#include "reminders/reminder_reader.h"

#include "store/typed_rows.h"

#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace reminders {

namespace {

// The positions of reminderRecordColumns(true).
enum Column : int {
    kId,
    kTitle,
    kBody,
    kHour,
    kMinute,
    kRule,
    kYear,
    kMonth,
    kDay,
    kWeekdays,
    kShiftToFriday,
    kShowOnCalendar,
    kIsActive,
    kSyncFlags,
};

// The columns declared TEXT (the id, title, body, rule, weekday list and flags) hold only NULL,
// text or a blob, as SQLite turns numbers stored there into text; their bytes are read without
// asking the type first. NULL reads as "", as the text rows read it.
QString textAt(const Statement& statement, int column) {
    return QString::fromUtf8(statement.textBytes(column));
}

// The columns declared INTEGER may still hold text, a real or a blob that did not convert. An
// integer is taken as stored, when it fits; NULL is none; every other kind is read through its
// text, as the text rows read it.
std::optional<int> numberAt(const Statement& statement, int column) {
    switch (statement.storedAs(column)) {
    case Statement::StoredAs::Integer: {
        const qint64 number = statement.integerValue(column);
        if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
            return std::nullopt;
        return static_cast<int>(number);
    }
    case Statement::StoredAs::Null:
        return std::nullopt;
    case Statement::StoredAs::Text:
        return parseStoredNumber(textAt(statement, column));
    case Statement::StoredAs::Real:
    case Statement::StoredAs::Blob:
        break;
    }
    return parseStoredNumber(sqlValueToText(statement.column(column)));
}

bool flagAt(const Statement& statement, int column, int fallback) {
    return numberAt(statement, column).value_or(fallback) == 1;
}

// "1,2,,5" read from the stored bytes when every piece is empty (which counts as 1) or plain
// digits; none for anything else, which is left to parseWeekdayList.
std::optional<QList<int>> plainWeekdayList(QByteArrayView text) {
    QList<int> days;
    if (text.isEmpty())
        return days;
    constexpr int kMaxDigits = 9; // always within int
    int value = 0;
    int digits = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const char c = i < text.size() ? text[i] : ',';
        if (c == ',') {
            days.append(digits == 0 ? 1 : value);
            value = 0;
            digits = 0;
        } else if (c >= '0' && c <= '9' && digits < kMaxDigits) {
            value = value * 10 + (c - '0');
            ++digits;
        } else {
            return std::nullopt;
        }
    }
    return days;
}

QList<int> weekdaysFrom(QByteArrayView text) {
    if (std::optional<QList<int>> days = plainWeekdayList(text))
        return std::move(*days);
    return parseWeekdayList(QString::fromUtf8(text));
}

// The values of a column declared TEXT that holds a few texts over many rows (rules, flags,
// weekday lists): each distinct text is read once per statement and the rows share its value, and
// its memory.
template <typename Value> class RepeatedTexts {
public:
    // The value of the text in `column`, made by `read` from its bytes the first time it is seen.
    template <typename Read> Value valueAt(const Statement& statement, int column, Read read) {
        const QByteArrayView text = statement.textBytes(column);
        const std::string_view key(text.data(), static_cast<std::size_t>(text.size()));
        for (const auto& [seen, value] : m_seen) {
            if (seen == key)
                return value;
        }
        Value value = read(text);
        if (m_seen.size() < kMostKept)
            m_seen.emplace_back(std::string(key), value);
        return value;
    }

private:
    static constexpr std::size_t kMostKept = 16;
    std::vector<std::pair<std::string, Value>> m_seen;
};

QString textFrom(QByteArrayView text) {
    return QString::fromUtf8(text);
}

// Reads the rows of one statement into records.
class ReminderRowReader {
public:
    ReminderRecord read(const Statement& statement) {
        ReminderRecord record;
        record.id = textAt(statement, kId);
        record.title = textAt(statement, kTitle);
        record.body = textAt(statement, kBody);
        record.hour = numberAt(statement, kHour).value_or(0);
        record.minute = numberAt(statement, kMinute).value_or(0);
        record.rule = m_rules.valueAt(statement, kRule, textFrom);
        record.year = numberAt(statement, kYear);
        record.month = numberAt(statement, kMonth);
        record.day = numberAt(statement, kDay);
        record.weekdays = m_weekdays.valueAt(statement, kWeekdays, weekdaysFrom);
        record.shiftToFriday = flagAt(statement, kShiftToFriday, 0);
        record.showOnCalendar = flagAt(statement, kShowOnCalendar, 1);
        record.isActive = flagAt(statement, kIsActive, 1);
        record.syncFlags = m_syncFlags.valueAt(statement, kSyncFlags, textFrom);
        return record;
    }

private:
    RepeatedTexts<QString> m_rules;
    RepeatedTexts<QList<int>> m_weekdays;
    RepeatedTexts<QString> m_syncFlags;
};

} // namespace

QString reminderSelect() {
    static const QString select = QStringLiteral("SELECT ") +
                                  reminderRecordColumns(true).join(QStringLiteral(", ")) +
                                  QStringLiteral(" FROM USER_REMINDERS");
    return select;
}

QCoro::Task<QList<ReminderRecord>> readReminders(CQuery& cQ, const QString& condition,
                                                 QList<SqlValue> params) {
    // The row reader lives as long as the read; its memory of texts is the read's alone.
    auto reader = std::make_shared<ReminderRowReader>();
    return readTypedRows(cQ, reminderSelect() + condition, std::move(params),
                         [reader](const Statement& statement) { return reader->read(statement); });
}

} // namespace reminders
