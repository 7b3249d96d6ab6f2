#pragma once

#include "store/entry_type.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// The part of the home screen's state that decides which entries the list shows.
struct HomeFilters {
    TypeFilter typeFilter = TypeFilter::All;
    bool isSearching = false;
    bool isDeepSearch = false;
    bool showCluttered = false;
    QString searchText;
    std::optional<QDateTime> selectedDay; // none: every day
};

struct ComposedQuery {
    QString sql;
    QStringList params;
};

namespace homequery {

// How a search finds its rows: every row's content tested by LIKE, or only the rows the full-text
// index names as candidates, each tested by the same LIKE. Both give the same rows.
enum class SearchPath { PlainScan, IndexCandidates };

// The entry list statement for `filters`; `day` gives the day range, used only while a day is
// selected and no search text is typed. With IndexCandidates, a search text that the full-text
// index can narrow (searchindex::narrowsLike) reads only the index's candidates.
ComposedQuery composeEntryListQuery(const HomeFilters& filters, const QDateTime& day,
                                    SearchPath path = SearchPath::PlainScan);
// The same rows in the same order, each as its rowid and ASSIGNED_TO only: the list's keys.
ComposedQuery composeEntryKeysQuery(const HomeFilters& filters, const QDateTime& day,
                                    SearchPath path = SearchPath::PlainScan);
// The first `limit` rows in the same order, each as its rowid, ASSIGNED_TO and the entry list's
// columns: the first screen, read before the keys of the whole list.
ComposedQuery composeEntryFirstRowsQuery(const HomeFilters& filters, const QDateTime& day,
                                         SearchPath path, int limit);
// How many rows, up to `cap`, the full-text index names as candidates for the search `term`.
ComposedQuery composeCandidateCountQuery(const QString& term, int cap);
// The entry list's columns, after the rowid, of the rows with the given rowids (in no order).
ComposedQuery composeEntryPageQuery(const QStringList& rowIds);

// The children of an anchor: rows with one of `ids` that are not deleted, pinned first.
ComposedQuery composeChildLinksQuery(const QStringList& ids);

} // namespace homequery
