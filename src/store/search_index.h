#pragma once

#include <QString>
#include <QStringList>

class SqliteConnection;

// What makes lists and searches over many entries fast, kept beside the program's tables: the
// indexes the entry lists are read through and a trigram full-text index of ENTRYCONTENT. All of
// it is additive: the sync and older copies of the program never name it, and the triggers keep
// the full-text index current whoever writes the entries.
namespace searchindex {

// The full-text table: external content (it stores no copy of the text), rows keyed by the
// entry's rowid, trigram tokens folded to lower case, without positions (a third of the size):
// it names candidate rows, and the LIKE on the entries decides.
inline const QString kTable = QStringLiteral("JOURNAL_ENTRIES_SEARCH");

// The index names, each with the statement that creates it.
struct IndexDefinition {
    QString name;
    QStringList columns; // the JOURNAL_ENTRIES columns it needs
    QString creation;
};
QList<IndexDefinition> indexDefinitions();

// The full-text table and the three triggers that keep it current, in creation order.
QStringList searchTableCreations();
QStringList searchTriggerNames();

// Creates whatever is missing: each index whose columns exist, and the full-text table with its
// triggers. When the table or any trigger was missing, the table is filled again from the
// entries (writes made meanwhile never reached it). Returns whether the full-text index is in
// place afterwards. Throws on a database error.
bool ensure(SqliteConnection& connection);

// The LIKE pattern `%term%` can be narrowed by the full-text index: the term holds a run of three
// or more characters without a "%" or "_".
bool narrowsLike(const QString& term);

} // namespace searchindex
