/*
 * Fills a SQLite database with a made-up journal: entries spread over thirty years, then
 * reminders, then, if asked for, a search index. One random generator supplies the text and the
 * odds of each column, and it is shared by both table writers, so what the entries draw also
 * shifts what the reminders get. Rows go in through reused prepared statements inside one
 * transaction, and the index is filled after the commit. The word lists and the numbering of entry
 * ids are open to callers, who can work out from them what a corpus may contain.
 */
#include "journal_corpus.h"

#include "store/app_database.h"
#include "store/database_error.h"
#include "store/schema.h"
#include "store/search_index.h"
#include "store/sqlite_connection.h"

#include <sqlite3.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace corpus {

namespace {

// Ids count up from here. With an int index they stay at 16 digits, so they sort the same as text
// and as numbers, and they stay below the reminder ids, which start at 1750000000000000.
constexpr qint64 kFirstId = 1400000000000000LL;
constexpr int kYears = 30;

std::vector<std::string> utf8Of(const QStringList& words) {
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(words.size()));
    for (const QString& word : words)
        out.push_back(word.toStdString());
    return out;
}

// Appends the text as a quoted JSON string. Only the quote, the backslash and the newline are
// escaped, so the text must hold no other control characters. UTF-8 passes through byte by byte,
// since no byte of a multi-byte character equals one of these three.
void appendJsonText(std::string& out, const std::string& text) {
    out += '"';
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    out += '"';
}

// One operation: {"insert":text} or {"insert":text,"attributes":{attributes}}.
void appendOperation(std::string& out, const std::string& text, const char* attributes = nullptr) {
    // The caller has already put the opening "[" in `out`, so a length of 1 means this is the
    // first operation and takes no comma.
    if (out.size() > 1)
        out += ',';
    out += "{\"insert\":";
    appendJsonText(out, text);
    // The attributes are copied unescaped, so the caller passes finished JSON members such as
    // "bold":true, without the braces.
    if (attributes) {
        out += ",\"attributes\":{";
        out += attributes;
        out += '}';
    }
    out += '}';
}

// Makes the random text of the rows. Each draw moves the one generator on, so adding, dropping or
// reordering a draw changes what comes after it. The options are held by reference and must
// outlive the writer.
class EntryWriter {
public:
    EntryWriter(const CorpusOptions& options)
        : m_options(options)
        , m_random(options.seed)
        , m_common(utf8Of(commonWords()))
        , m_rare(utf8Of(rareWords()))
        , m_unicode(utf8Of(unicodeWords()))
        , m_wildcard(utf8Of(wildcardWords()))
        , m_linkPrefix(options.serverBase.toStdString() + "/entry/") {}

    // Gives 0 to bound - 1. The bound must be at least 1, as the distribution has no valid range
    // otherwise.
    int below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(m_random); }
    bool oneIn(int n) { return below(n) == 0; }

    std::string sentence(int words) {
        std::string text;
        for (int i = 0; i < words; ++i) {
            if (i > 0)
                text += ' ';
            text += m_common[static_cast<std::size_t>(below(static_cast<int>(m_common.size())))];
        }
        return text;
    }

    // A line of the body, now and then with one of the rarer words in it.
    std::string bodyLine(int words) {
        // Each rare word has its own draw, so a line can hold several of them. A given one lands
        // in about 1 line of 5000, which keeps its matches few even in a large corpus.
        std::string line = sentence(words);
        for (const std::string& rare : m_rare)
            if (oneIn(5000))
                line += ' ' + rare;
        if (oneIn(200))
            line += ' ' + pick(m_unicode);
        if (oneIn(200))
            line += ' ' + pick(m_wildcard);
        return line;
    }

    // Builds the content as a JSON array of operations: a title, paragraphs, perhaps a list,
    // perhaps a link. The format of a whole line, such as the header or a list item, sits on the
    // newline operation that ends the line, while bold and italic sit on the text itself.
    std::string richContent(int index) {
        std::string delta = "[";
        std::string title = sentence(2 + below(4));
        // A title in quotes puts escaped quotes into the stored JSON.
        if (oneIn(300))
            title = "\"" + title + "\"";
        appendOperation(delta, title, oneIn(3) ? "\"bold\":true" : nullptr);
        appendOperation(delta, "\n", "\"header\":2");
        // Usually 1 to 3 paragraphs; one entry in 50 gets 4 to 11, so that some long entries
        // exist.
        const int paragraphs = oneIn(50) ? 4 + below(8) : 1 + below(3);
        for (int p = 0; p < paragraphs; ++p) {
            appendOperation(delta, bodyLine(6 + below(14)) + ' ');
            appendOperation(delta, sentence(1 + below(2)),
                            oneIn(2) ? "\"italic\":true" : "\"bold\":true");
            appendOperation(delta, ' ' + sentence(3 + below(10)) + '\n');
        }
        const int items = below(4);
        // Drawn once for the list, so its items are either all checklist items, each ticked or
        // not, or all bullets.
        const bool checklist = oneIn(2);
        for (int i = 0; i < items; ++i) {
            appendOperation(delta, sentence(2 + below(5)));
            appendOperation(delta, "\n",
                            checklist ? (oneIn(2) ? "\"list\":\"checked\"" : "\"list\":\"unchecked\"")
                                      : "\"list\":\"bullet\"");
        }
        // A link points to an entry with a smaller index, so its target is part of the corpus. The
        // first entry has none before it, and below(0) would have no valid range.
        if (index > 0 && oneIn(8)) {
            const std::string target = entryIdAt(below(index)).toStdString();
            const std::string attributes = "\"link\":\"" + m_linkPrefix + target + "\"";
            appendOperation(delta, "see " + sentence(2), attributes.c_str());
            appendOperation(delta, "\n");
        }
        delta += ']';
        return delta;
    }

    std::string plainContent() {
        return bodyLine(8 + below(20)) + "\n" + sentence(5 + below(10));
    }

    const std::string& pick(const std::vector<std::string>& words) {
        return words[static_cast<std::size_t>(below(static_cast<int>(words.size())))];
    }

    const CorpusOptions& options() const { return m_options; }

private:
    const CorpusOptions& m_options;
    std::mt19937 m_random;
    std::vector<std::string> m_common;
    std::vector<std::string> m_rare;
    std::vector<std::string> m_unicode;
    std::vector<std::string> m_wildcard;
    std::string m_linkPrefix;
};

// Owns one prepared statement that is bound and run once for each row. Copying is off because two
// owners would finalize the same statement. The connection must outlive it.
class Prepared {
public:
    Prepared(sqlite3* db, const char* sql)
        : m_db(db) {
        // If this throws, the destructor does not run, but nothing is left to release: SQLite sets
        // the statement to null when preparing fails.
        check(sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr));
    }
    ~Prepared() { sqlite3_finalize(m_statement); }
    Prepared(const Prepared&) = delete;
    Prepared& operator=(const Prepared&) = delete;

    void text(int position, const std::string& value) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes at once. Callers pass temporary strings
        // that are gone before run() steps the statement.
        check(sqlite3_bind_text(m_statement, position, value.data(), static_cast<int>(value.size()),
                                SQLITE_TRANSIENT));
    }
    void number(int position, qint64 value) {
        check(sqlite3_bind_int64(m_statement, position, value));
    }
    void null(int position) { check(sqlite3_bind_null(m_statement, position)); }
    void run() {
        const int code = sqlite3_step(m_statement);
        if (code != SQLITE_DONE)
            check(code);
        // The reset makes the statement ready for the next row. Bindings survive a reset, so they
        // are cleared too; a column left unbound then becomes NULL instead of keeping the previous
        // row's value.
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
    }

private:
    void check(int code) const {
        if (code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW)
            throw DatabaseError(std::string("Writing the corpus: ") + sqlite3_errmsg(m_db), code);
    }

    sqlite3* m_db;
    sqlite3_stmt* m_statement = nullptr;
};

std::string twoDigits(int value) {
    // Room for two digits, a spare and the terminator; the callers pass parts of a date or time,
    // which are below 100.
    char text[4];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

// The stored date text of a moment `seconds` after midnight of `first`.
std::string storedDate(const QDate& first, qint64 seconds, bool isoWithFraction) {
    // For example, 90061 seconds is one day and 3661 seconds, which gives the day after `first` at
    // 01:01:01. The separator is a space in the plain form, and a T with ".000" at the end in the
    // other.
    const QDate day = first.addDays(seconds / 86400);
    const int second = static_cast<int>(seconds % 86400);
    std::string text = std::to_string(day.year()) + '-' + twoDigits(day.month()) + '-' +
                       twoDigits(day.day()) + (isoWithFraction ? 'T' : ' ') +
                       twoDigits(second / 3600) + ':' + twoDigits(second / 60 % 60) + ':' +
                       twoDigits(second % 60);
    if (isoWithFraction)
        text += ".000";
    return text;
}

void createTables(SqliteConnection& connection) {
    // A new SQLite file has user version 0, so the tables are created only then. The column
    // patches are tried in either case.
    if (schema::readUserVersion(connection) == 0) {
        schema::onCreate(connection);
        schema::writeUserVersion(connection, AppDatabase::kSchemaVersion);
    }
    for (const QString& patch : schema::startupColumnPatches()) {
        try {
            connection.exec(patch);
        } catch (const DatabaseError&) {
            // The column is there already.
        }
    }
}

void writeEntries(sqlite3* db, EntryWriter& writer) {
    const CorpusOptions& options = writer.options();
    Prepared insert(db, "INSERT INTO JOURNAL_ENTRIES (ENTRYID, ENTRYCONTENT, ENTRYDATE, ISHIDDEN, "
                        "UPDATEDAT, ISDIRTY, ENTRY_TYPE, RECURRENCE_RULE, WEEKEND_BEHAVIOR, "
                        "ASSIGNED_TO, PARENT_ENTRY_ID, ISDELETED, SYNC_FLAGS, IS_PINNED) VALUES "
                        "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const char* const repeating[] = {"DAILY", "WEEKLY", "MONTHLY", "WEEKDAYS", "YEARLY"};
    const char* const notRepeating[] = {"NONE", "NONE", "NONE", "", "null"};
    const QDate first = options.lastDay.addYears(-kYears);
    // The day after the last one is the end of the span, so the last day counts in full.
    const qint64 span = first.daysTo(options.lastDay.addDays(1)) * 86400;
    const int count = options.entries;
    for (int i = 0; i < count; ++i) {
        // The span is cut into equal slots, one for each entry, and the entry falls at a random
        // second of its slot. Dates therefore rise with the index and never pass the last day.
        // With a last day of 2025-06-30 the span is 10959 days; a million entries get slots of 946
        // seconds, and entry 3 falls between second 2838 and 3783. The lower limit of 1 keeps the
        // bound valid when there are more entries than seconds.
        const qint64 slot = span / std::max(count, 1);
        const qint64 seconds = static_cast<qint64>(i) * slot + writer.below(int(std::max<qint64>(slot, 1)));
        const int kind = writer.below(100);
        // Of 100 draws, 0 to 63 give type 0, 64 to 96 give type 1, and the last three give type 2
        // or 3 with equal odds.
        const int type = kind < 64 ? 0 : (kind < 97 ? 1 : 2 + writer.below(2));
        insert.text(1, entryIdAt(i).toStdString());
        if (writer.oneIn(1000))
            insert.null(2);
        else
            insert.text(2, writer.oneIn(50) ? writer.plainContent() : writer.richContent(i));
        insert.text(3, storedDate(first, seconds, writer.oneIn(100)));
        insert.number(4, writer.oneIn(20) ? 1 : 0);
        // An hour after the entry's own date, and in the ISO form for every row, unlike the entry
        // date, which has it in about one row of 100.
        insert.text(5, storedDate(first, seconds + 3600, true));
        insert.number(6, 0);
        insert.number(7, type);
        // Only type 1 can get a repeating rule, about one in four of them. The rest get one of the
        // stored spellings for no rule: "NONE" in three of five draws, otherwise an empty text or
        // the word "null", which is text here and not an SQL NULL.
        if (type == 1 && writer.oneIn(4))
            insert.text(8, repeating[writer.below(5)]);
        else
            insert.text(8, notRepeating[writer.below(5)]);
        insert.number(9, type == 1 && writer.oneIn(3) ? 1 : 0);
        if (type == 1 && writer.oneIn(10))
            insert.text(10, "sam@example.test");
        else
            insert.null(10);
        // The parent has a smaller index, so an entry is never its own parent and the chain of
        // parents cannot form a loop.
        if (type == 1 && i > 0 && writer.oneIn(20))
            insert.text(11, entryIdAt(writer.below(i)).toStdString());
        else
            insert.null(11);
        insert.number(12, writer.oneIn(200) ? 1 : 0);
        // The second draw happens only when the first fails, so about 4 rows in 100 get the first
        // text and about 2 in 1000 get NULL.
        if (writer.oneIn(25))
            insert.text(13, "100000000000000");
        else if (writer.oneIn(500))
            insert.null(13);
        else
            insert.text(13, "000000000000000");
        insert.number(14, writer.oneIn(400) ? 1 : 0);
        insert.run();
    }
}

void writeReminders(sqlite3* db, EntryWriter& writer) {
    const CorpusOptions& options = writer.options();
    Prepared insert(db, "INSERT INTO USER_REMINDERS (REMINDERID, TITLE, BODY, HOUR, MINUTE, "
                        "RECURRENCE_RULE, TARGET_YEAR, TARGET_MONTH, TARGET_DAY, WEEKDAYS, "
                        "SHIFT_TO_FRIDAY, SHOW_ON_CALENDAR, IS_ACTIVE, UPDATEDAT, ISDIRTY, "
                        "ISDELETED) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?)");
    const char* const rules[] = {"ONCE",    "DAILY",       "WEEKDAYS", "WEEKLY",
                                 "MONTHLY", "MONTHLY_NTH", "YEARLY"};
    const char* const weekdays[] = {"1", "3", "1,3,5", "2,4", "5", "6,7"};
    for (int i = 0; i < options.reminders; ++i) {
        // The rules take turns instead of being drawn, so seven reminders already cover each rule
        // once; reminder 9 gets index 2, WEEKDAYS.
        const std::string rule = rules[i % 7];
        insert.text(1, std::to_string(1750000000000000LL + i));
        insert.text(2, "Reminder " + std::to_string(i) + ' ' + writer.sentence(2));
        insert.text(3, writer.sentence(4 + writer.below(6)));
        insert.number(4, writer.below(24));
        insert.number(5, writer.below(12) * 5);
        insert.text(6, rule);
        // The year before, the year of or the year after the last day, so there are targets on
        // both sides of it.
        insert.number(7, options.lastDay.year() + writer.below(3) - 1);
        // The day set next stays within 1 to 28 for the rules that use it as a date, so it exists
        // in whichever month is drawn here.
        insert.number(8, 1 + writer.below(12));
        // MONTHLY_NTH keeps its "nth" (1 to 4, or 0 for the last) in TARGET_DAY.
        insert.number(9, rule == "MONTHLY_NTH" ? writer.below(5) : 1 + writer.below(28));
        if (rule == "WEEKLY" || rule == "MONTHLY_NTH")
            insert.text(10, weekdays[writer.below(6)]);
        else
            insert.text(10, "");
        insert.number(11, rule == "MONTHLY" && writer.oneIn(3) ? 1 : 0);
        insert.number(12, writer.oneIn(5) ? 0 : 1);
        insert.number(13, writer.oneIn(4) ? 0 : 1);
        insert.text(14, storedDate(options.lastDay.addYears(-1), writer.below(365 * 86400), true));
        // Parameter 15 is ISDELETED, because ISDIRTY before it is a fixed 0 in the statement and
        // takes no parameter.
        insert.number(15, writer.oneIn(100) ? 1 : 0);
        insert.run();
    }
}

} // namespace

// The writer picks words by index, so a change to the length or order of this list changes the
// text made from the same seed.
const QStringList& commonWords() {
    static const QStringList words = {
        "meeting",  "budget",   "quarterly", "review",   "garden",   "groceries", "call",
        "plan",     "project",  "deadline",  "family",   "weekend",  "doctor",    "invoice",
        "travel",   "notes",    "idea",      "draft",    "report",   "follow",    "up",
        "with",     "the",      "team",      "about",    "next",     "week",      "shopping",
        "list",     "birthday", "present",   "school",   "homework", "music",     "practice",
        "run",      "morning",  "evening",   "dinner",   "recipe",   "book",      "chapter",
        "finished", "started",  "thoughts",  "today",    "was",      "good",      "tired",
        "happy",    "weather",  "rain",      "sunny",    "walk",     "park",      "car",
        "service",  "repair",   "bank",      "payment",  "rent",     "insurance", "tax",
        "return",   "Monday",   "Friday",    "Kate",     "Oliver",   "letter",    "coffee"};
    return words;
}

// None of these words is in the other lists, so a search for one matches only where bodyLine put
// it.
const QStringList& rareWords() {
    static const QStringList words = {"Zanzibar", "Quokka", "Xylophone", "Wombat"};
    return words;
}

// Text beyond ASCII, with one word in both upper and lower case: SQLite's own LIKE ignores case
// only for ASCII letters, so É and é differ to it.
const QStringList& unicodeWords() {
    static const QStringList words = {QStringLiteral("Zürich"), QStringLiteral("naïve"),
                                      QStringLiteral("CAFÉ"),   QStringLiteral("café"),
                                      QStringLiteral("東京"),   QStringLiteral("Ærøskøbing"),
                                      QStringLiteral("😀👍")};
    return words;
}

// The percent sign and the underscore are wildcards in an SQL LIKE pattern, so a search for these
// words finds the right rows only if they are escaped.
const QStringList& wildcardWords() {
    static const QStringList words = {"100%", "50%_off", "snake_case", "a_b", "5%"};
    return words;
}

// Index 5 gives "1400000000000005". Links and parent ids are made through this as well, so they
// match the stored ids.
QString entryIdAt(int index) {
    return QString::number(kFirstId + index);
}

void writeJournalCorpus(const QString& path, const CorpusOptions& options) {
    SqliteConnection connection(path);
    createTables(connection);
    sqlite3* db = connection.handle();
    // A negative cache size is in KiB, so this allows about 195 MiB of pages in memory.
    connection.exec(QStringLiteral("PRAGMA cache_size = -200000"));
    // SQLite no longer waits for the disk, which is faster, but a power cut while writing can
    // damage the file. It has to come before the transaction, since the setting cannot be changed
    // inside one.
    connection.exec(QStringLiteral("PRAGMA synchronous = OFF"));
    Transaction transaction(connection);
    EntryWriter writer(options);
    // Entries come before reminders because both draw from the same writer; swapping them would
    // change the text of both.
    writeEntries(db, writer);
    writeReminders(db, writer);
    transaction.commit();
    // Built once over the written rows, which is faster than keeping it current row by row.
    if (options.withSearchIndex)
        searchindex::prepareAndFill(connection);
}

} // namespace corpus
