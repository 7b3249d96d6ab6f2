/*
 * Turns reminder rows read as text into records. Values paired with their column names become a
 * hash, from which each field is looked up and parsed. Numbers, flags and weekday lists all go
 * through one number parser, and each caller picks its own fallback. The typed reader in
 * reminder_reader.cpp must give the same results, so parsing changes belong in both.
 */
#include "reminders/reminder_record.h"

#include "store/encodings.h"

std::optional<int> parseStoredNumber(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

namespace {

// A stored "1"/"0" flag; anything unparsable counts as `fallback`.
bool parseFlag(const QString& text, int fallback) {
    // Only 1 is true: "2" parses, so it gives false even when the fallback is 1, while "" takes
    // the fallback.
    return parseStoredNumber(text).value_or(fallback) == 1;
}

} // namespace

QList<int> parseWeekdayList(const QString& stored) {
    QList<int> days;
    // Splitting "" would yield one empty piece and so [1] instead of no days.
    if (stored.isEmpty())
        return days;
    for (const QString& piece : stored.split(QLatin1Char(',')))
        days.append(parseStoredNumber(piece).value_or(1));
    return days;
}

ReminderRecord reminderFromRow(const QHash<QString, QString>& row) {
    const auto text = [&row](const char* column) { return row.value(QLatin1String(column)); };
    ReminderRecord record;
    record.id = text("REMINDERID");
    record.title = text("TITLE");
    record.body = text("BODY");
    record.hour = parseStoredNumber(text("HOUR")).value_or(0);
    record.minute = parseStoredNumber(text("MINUTE")).value_or(0);
    record.rule = text("RECURRENCE_RULE");
    record.year = parseStoredNumber(text("TARGET_YEAR"));
    record.month = parseStoredNumber(text("TARGET_MONTH"));
    record.day = parseStoredNumber(text("TARGET_DAY"));
    record.weekdays = parseWeekdayList(text("WEEKDAYS"));
    record.shiftToFriday = parseFlag(text("SHIFT_TO_FRIDAY"), 0);
    record.showOnCalendar = parseFlag(text("SHOW_ON_CALENDAR"), 1);
    record.isActive = parseFlag(text("IS_ACTIVE"), 1);
    // Tests for the column, not its value: a stored NULL stays "" and doesn't become the default.
    record.syncFlags = row.contains(QStringLiteral("SYNC_FLAGS")) ? text("SYNC_FLAGS")
                                                                  : encodings::kDefaultSyncFlags;
    return record;
}

QStringList reminderRecordColumns(bool withSyncFlags) {
    // The reader's Column enum indexes this order, so both must change together.
    QStringList columns = {
        QStringLiteral("REMINDERID"),     QStringLiteral("TITLE"),
        QStringLiteral("BODY"),           QStringLiteral("HOUR"),
        QStringLiteral("MINUTE"),         QStringLiteral("RECURRENCE_RULE"),
        QStringLiteral("TARGET_YEAR"),    QStringLiteral("TARGET_MONTH"),
        QStringLiteral("TARGET_DAY"),     QStringLiteral("WEEKDAYS"),
        QStringLiteral("SHIFT_TO_FRIDAY"), QStringLiteral("SHOW_ON_CALENDAR"),
        QStringLiteral("IS_ACTIVE"),
    };
    if (withSyncFlags)
        columns.append(QStringLiteral("SYNC_FLAGS"));
    return columns;
}

ReminderRecord reminderFromColumns(const QStringList& columns, const QStringList& row) {
    QHash<QString, QString> byColumn;
    // A row shorter than the columns reads as "" for the rest, SYNC_FLAGS included, since its key
    // is still inserted.
    for (qsizetype i = 0; i < columns.size(); ++i)
        byColumn.insert(columns[i], row.value(i));
    return reminderFromRow(byColumn);
}
