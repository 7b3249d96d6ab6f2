/*
 * Maps one text row to a HomeEntry purely by column position, leaving breadcrumbName empty.
 */
#include "home/home_entry.h"

#include "store/encodings.h"
#include "store/wall_clock.h"

namespace {

// A stored integer column; 0 when the text is not a whole number.
int integerOrZero(const QString& text) {
    bool ok = false;
    // Empty text, as from a NULL column, and numbers beyond int fail too.
    const int value = text.toInt(&ok);
    return ok ? value : 0;
}

} // namespace

HomeEntry homeEntryFromRow(const QStringList& row) {
    // Indexes follow kHomeEntryColumns, so a leading rowid must be dropped first; value() returns
    // empty text past the row's end.
    const auto at = [&row](qsizetype column) { return row.value(column); };
    HomeEntry entry;
    entry.id = at(0);
    entry.content = at(1);
    entry.date = encodings::entryMapDate(at(2));
    entry.type = entryTypeFromStored(integerOrZero(at(3)));
    entry.recurrence = at(4);
    entry.assignedTo = at(5);
    entry.parentEntryId = at(6);
    entry.syncFlags = at(7);
    entry.isPinned = integerOrZero(at(8));
    return entry;
}
