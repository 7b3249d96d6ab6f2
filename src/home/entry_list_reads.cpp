/*
 * Runs the list's statements as coroutines and turns their text rows into keys and entries. The
 * path is chosen first, since the list statements are composed for it; the first rows, the keys of
 * the whole list and single pages follow. The reads that a newer load may supersede pass a
 * callback down to the query and return nullopt when it was stopped, so partial results don't
 * reach the caller.
 */
#include "home/entry_list_reads.h"

#include "home/entry_card_rules.h"
#include "store/c_query.h"
#include "store/search_index.h"

#include <memory>

namespace entryreads {

// Uses the other function with a callback that is never true, so that both follow the same rules;
// an empty answer would fall back to the plain scan.
QCoro::Task<homequery::SearchPath> choosePath(CQuery* cQ, bool indexComplete, HomeFilters filters) {
    std::function<bool()> never = [] { return false; };
    auto choosing = choosePathUnlessSuperseded(cQ, indexComplete, std::move(filters), std::move(never));
    const std::optional<homequery::SearchPath> path = co_await choosing;
    co_return path.value_or(homequery::SearchPath::PlainScan);
}

QCoro::Task<std::optional<homequery::SearchPath>>
choosePathUnlessSuperseded(CQuery* cQ, bool indexComplete, HomeFilters filters,
                           std::function<bool()> superseded) {
    using Path = std::optional<homequery::SearchPath>;
    // These tests need no database, so a list without a usable search term is answered without
    // running a statement.
    if (!indexComplete || !filters.isSearching || !searchindex::narrowsLike(filters.searchText))
        co_return Path(homequery::SearchPath::PlainScan);
    // The limit handed over is 4001, one above the cap: a count that ends there still tells "more
    // than 4000" from exactly 4000, which takes the index.
    const ComposedQuery probe =
        homequery::composeCandidateCountQuery(filters.searchText, kCandidateCap + 1);
    // The row callback holds its own share of the counter, so the place it writes to exists as
    // long as the callback does, whatever happens to this coroutine's frame.
    const auto candidates = std::make_shared<int>(0);
    auto counting = cQ->forEachRowUnlessSuperseded(
        probe.sql, probe.params,
        [candidates](const TextRow& row) { *candidates = row.value(0).toInt(); },
        std::move(superseded));
    if (!co_await counting)
        co_return std::nullopt;
    co_return Path(*candidates <= kCandidateCap ? homequery::SearchPath::IndexCandidates
                                                : homequery::SearchPath::PlainScan);
}

QCoro::Task<std::optional<FirstRows>> readFirstRows(CQuery* cQ, ComposedQuery query,
                                                    std::function<bool()> superseded) {
    const auto read = std::make_shared<FirstRows>();
    auto reading = cQ->forEachRowUnlessSuperseded(
        query.sql, query.params,
        [read](const TextRow& row) {
            // Column 0 is the rowid, column 1 the assignee, and the entry's own columns start at
            // 2. The composed query must keep this order.
            const qint64 rowId = row.value(0).toLongLong();
            read->keys.rowIds.push_back(rowId);
            read->keys.withAssignee.push_back(cardrules::hasAssignee(row.value(1)));
            read->entries.insert(rowId, homeEntryFromRow(row.mid(2)));
        },
        std::move(superseded));
    if (!co_await reading)
        co_return std::nullopt;
    co_return std::optional<FirstRows>(std::move(*read));
}

QCoro::Task<std::optional<EntryRows::Keys>> readKeys(CQuery* cQ, ComposedQuery query,
                                                     std::function<bool()> superseded) {
    const auto keys = std::make_shared<EntryRows::Keys>();
    auto reading = cQ->forEachRowUnlessSuperseded(
        query.sql, query.params,
        [keys](const TextRow& row) {
            // Both lists grow together for each row, so one index describes the same row in both.
            keys->rowIds.push_back(row.value(0).toLongLong());
            keys->withAssignee.push_back(cardrules::hasAssignee(row.value(1)));
        },
        std::move(superseded));
    if (!co_await reading)
        co_return std::nullopt;
    co_return std::optional<EntryRows::Keys>(std::move(*keys));
}

// The result is keyed by rowid, so the order in which the database returns the rows doesn't
// matter. Here the entry's columns start at 1, as no assignee column precedes them.
QCoro::Task<QHash<qint64, HomeEntry>> readPageEntries(CQuery* cQ, QStringList rowIds) {
    const ComposedQuery query = homequery::composeEntryPageQuery(rowIds);
    auto reading = cQ->arrayQuery(query.sql, query.params);
    const QList<TextRow> rows = co_await reading;
    QHash<qint64, HomeEntry> entries;
    entries.reserve(rows.size());
    for (const TextRow& row : rows)
        entries.insert(row.value(0).toLongLong(), homeEntryFromRow(row.mid(1)));
    co_return entries;
}

} // namespace entryreads
