#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// A journal kept for decades, written into a database file for benchmarks and for the tests that
// compare query paths over many rows. Deterministic for a seed.
//
// Entries: dates spread over 30 years up to `lastDay` (about one in a hundred stored with a "T"
// and a fraction, as other devices write them), Delta rich text with headers, bold and italic
// runs, bullet and check lists and links to other entries (about one in fifty is plain text and
// a few are NULL); journal notes, tasks (a third, some repeating by every rule, some assigned or
// with a parent) and a few rows of other types; pinned, hidden, cluttered and deleted rows.
// Reminders: every rule, active and switched off, shown and not shown on the calendar.
namespace corpus {

struct CorpusOptions {
    int entries = 100000;
    int reminders = 2000;
    quint32 seed = 20250615;
    QDate lastDay = QDate(2025, 6, 15);
    QString serverBase = QStringLiteral("https://sync.example.test");
    // Also build the indexes and the full-text index, as the program's opening would; without,
    // the file is as an older copy of the program left it.
    bool withSearchIndex = true;
};

// Words of the text. Each common word is in a good share of entries; each rare word in about one
// entry of five thousand (at least once in any corpus of 5,000 entries or more). The unicode and
// wildcard words ("100%", "snake_case") are each in about one entry of two hundred.
const QStringList& commonWords();
const QStringList& rareWords();
const QStringList& unicodeWords();
const QStringList& wildcardWords();

// The stored id of the entry written at `index` (0 = the oldest).
QString entryIdAt(int index);

// Creates the file at `path` with the program's tables (as a freshly started program leaves
// them) and fills it in one transaction. The file must not hold entries yet.
void writeJournalCorpus(const QString& path, const CorpusOptions& options);

} // namespace corpus
