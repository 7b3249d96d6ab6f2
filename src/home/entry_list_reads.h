#pragma once

#include "home/entry_rows.h"
#include "home/home_filters.h"

#include <QCoroTask>
#include <QHash>

#include <functional>
#include <optional>

class CQuery;

// The statements an entry list is read with, in the order a load runs them: the path of a search,
// the first screen of rows, the places of all rows, and pages of entries by rowid.
namespace entryreads {

// A search whose term the full-text index names at most this many candidates for reads only
// those; a more common term is found sooner by walking the list in its order, where matches lie
// close together, than by sorting its many candidates.
constexpr int kCandidateCap = 4000;

// The path the list's statements take: the full-text candidates only while the index is complete,
// the term can use it and it is rare enough.
QCoro::Task<homequery::SearchPath> choosePath(CQuery* cQ, bool indexComplete, HomeFilters filters);
// The same for a load a newer one may supersede: its count of candidates is stopped on the
// database thread then, and the answer is none.
QCoro::Task<std::optional<homequery::SearchPath>>
choosePathUnlessSuperseded(CQuery* cQ, bool indexComplete, HomeFilters filters,
                           std::function<bool()> superseded);

// The first rows of a list with their entries (composeEntryFirstRowsQuery).
struct FirstRows {
    EntryRows::Keys keys;
    QHash<qint64, HomeEntry> entries;
};
// None when a newer load superseded this one (the statement was stopped).
QCoro::Task<std::optional<FirstRows>> readFirstRows(CQuery* cQ, ComposedQuery query,
                                                    std::function<bool()> superseded);
// The places of every row (composeEntryKeysQuery); none when superseded.
QCoro::Task<std::optional<EntryRows::Keys>> readKeys(CQuery* cQ, ComposedQuery query,
                                                     std::function<bool()> superseded);
// The entries of the rows with the given rowids, by rowid; rows gone since are not there.
QCoro::Task<QHash<qint64, HomeEntry>> readPageEntries(CQuery* cQ, QStringList rowIds);

} // namespace entryreads
