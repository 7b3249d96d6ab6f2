#include "home/home_filters.h"

#include "home/home_entry.h"
#include "store/encodings.h"
#include "store/search_index.h"
#include "store/wall_clock.h"

namespace homequery {

namespace {

// Built on first use: the column list is itself a namespace-scope constant of another file.
const QString& selectEntries() {
    static const QString sql =
        QStringLiteral("SELECT ") + kHomeEntryColumns + QStringLiteral(" FROM JOURNAL_ENTRIES");
    return sql;
}

const QString kNewestFirst =
    QStringLiteral(" ORDER BY IS_PINNED DESC, ENTRYDATE DESC, ENTRYID DESC");

} // namespace

ComposedQuery composeEntryListQuery(const HomeFilters& filters, const QDateTime& day,
                                    SearchPath path) {
    ComposedQuery query;
    query.sql = selectEntries() + QStringLiteral(" WHERE 1=1");
    if (!filters.isDeepSearch)
        query.sql += QStringLiteral(" AND ISHIDDEN = 0");
    if (!filters.showCluttered && !filters.isSearching)
        query.sql += QStringLiteral(" AND (SUBSTR(SYNC_FLAGS, 1, 1) = '0' OR SYNC_FLAGS IS NULL)");

    if (const std::optional<EntryType> type = entryTypeOf(filters.typeFilter))
        query.sql += QStringLiteral(" AND ENTRY_TYPE = ") + QString::number(storedEntryType(*type));
    else
        query.sql += QStringLiteral(" AND ENTRY_TYPE IN (0, 1)");

    if (filters.isSearching && !filters.searchText.isEmpty()) {
        // The text as typed: "%" and "_" in it act as wildcards, and rich text is matched in its
        // stored JSON form.
        const QString pattern = QLatin1Char('%') + filters.searchText + QLatin1Char('%');
        if (path == SearchPath::IndexCandidates && searchindex::narrowsLike(filters.searchText)) {
            // The index folds case beyond ASCII, so its candidates are a superset of the LIKE's
            // matches; the LIKE below keeps exactly the rows the plain scan keeps.
            query.sql += QStringLiteral(" AND rowid IN (SELECT rowid FROM ") + searchindex::kTable +
                         QStringLiteral(" WHERE ENTRYCONTENT LIKE ?)");
            query.params.append(pattern);
        }
        query.sql += QStringLiteral(" AND ENTRYCONTENT LIKE ?");
        query.params.append(pattern);
    } else if (filters.selectedDay) {
        // Stored dates are wall-clock texts: the day runs from its 00:00:00 text to the next
        // day's, also on a day whose clocks skip midnight or an hour.
        query.sql += QStringLiteral(" AND ENTRYDATE >= ? AND ENTRYDATE < ?");
        query.params << wallclock::dayStartText(day.date())
                     << wallclock::dayStartText(day.date().addDays(1));
    }
    query.sql += kNewestFirst;
    return query;
}

ComposedQuery composeEntryKeysQuery(const HomeFilters& filters, const QDateTime& day,
                                    SearchPath path) {
    static const QString selectKeys =
        QStringLiteral("SELECT rowid, ASSIGNED_TO FROM JOURNAL_ENTRIES");
    ComposedQuery query = composeEntryListQuery(filters, day, path);
    query.sql.replace(0, selectEntries().size(), selectKeys);
    return query;
}

ComposedQuery composeEntryFirstRowsQuery(const HomeFilters& filters, const QDateTime& day,
                                         SearchPath path, int limit) {
    static const QString selectFirstRows = QStringLiteral("SELECT rowid, ASSIGNED_TO, ") +
                                           kHomeEntryColumns + QStringLiteral(" FROM JOURNAL_ENTRIES");
    ComposedQuery query = composeEntryListQuery(filters, day, path);
    query.sql.replace(0, selectEntries().size(), selectFirstRows);
    query.sql += QStringLiteral(" LIMIT ") + QString::number(limit);
    return query;
}

ComposedQuery composeCandidateCountQuery(const QString& term, int cap) {
    ComposedQuery query;
    query.sql = QStringLiteral("SELECT count(*) FROM (SELECT rowid FROM ") + searchindex::kTable +
                QStringLiteral(" WHERE ENTRYCONTENT LIKE ? LIMIT ") + QString::number(cap) +
                QLatin1Char(')');
    query.params.append(QLatin1Char('%') + term + QLatin1Char('%'));
    return query;
}

ComposedQuery composeEntryPageQuery(const QStringList& rowIds) {
    ComposedQuery query;
    QStringList placeholders;
    placeholders.fill(QStringLiteral("CAST(? AS INTEGER)"), rowIds.size());
    query.sql = QStringLiteral("SELECT rowid, ") + kHomeEntryColumns +
                QStringLiteral(" FROM JOURNAL_ENTRIES WHERE rowid IN (") +
                placeholders.join(QLatin1Char(',')) + QLatin1Char(')');
    query.params = rowIds;
    return query;
}

ComposedQuery composeChildLinksQuery(const QStringList& ids) {
    ComposedQuery query;
    QStringList placeholders;
    placeholders.fill(QStringLiteral("?"), ids.size());
    query.sql = selectEntries() + QStringLiteral(" WHERE ENTRYID IN (") +
                placeholders.join(QLatin1Char(',')) + QStringLiteral(") AND ISDELETED = 0") +
                kNewestFirst;
    query.params = ids;
    return query;
}

} // namespace homequery
