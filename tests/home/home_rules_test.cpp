/*
 * Checks the rules behind the home list and its cards as plain function calls, without opening a
 * database: a stored row becomes an entry, filters become SQL with bound values, and an entry
 * yields its preview, date, overdue mark and crumb text. The query tests compare SQL as exact
 * text, so a change in spacing or column order fails here. The composed select lists its nine
 * columns in the order in which the row conversion reads them by position, so the two must change
 * together.
 */
#include "home/entry_card_rules.h"
#include "home/home_entry.h"
#include "home/home_filters.h"

#include <QTimeZone>
#include <gtest/gtest.h>

// GoogleTest finds this through argument-dependent lookup, so it has to stand in QString's own
// global namespace; inside the unnamed one below it would not be picked up, and failures would not
// print as readable text.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

QDateTime berlin(int y, int mo, int d, int h = 0, int mi = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone("Europe/Berlin"));
}

TEST(HomeEntryFromRow, convertsDateAndNumbersAndToleratesShortRows) {
    // The T and the fraction are dropped, which gives the same text shape as the day bounds that
    // ENTRYDATE is compared with.
    const HomeEntry entry = homeEntryFromRow({"17", "text", "2025-03-01T10:20:30.500", "x", "DAILY",
                                              "Ann", "p1", "100000000000000", "2"});
    EXPECT_EQ(entry.id, "17");
    EXPECT_EQ(entry.date, "2025-03-01 10:20:30");
    EXPECT_EQ(entry.type, EntryType::Journal); // not a number
    EXPECT_EQ(entry.recurrence, "DAILY");
    EXPECT_EQ(entry.assignedTo, "Ann");
    EXPECT_EQ(entry.parentEntryId, "p1");
    EXPECT_EQ(entry.syncFlags, "100000000000000");
    EXPECT_EQ(entry.isPinned, 2);

    // Only four of the nine columns: each missing one reads as empty text or 0.
    const HomeEntry shortRow = homeEntryFromRow({"5", "c", "2025-03-01 09:00:00", "1"});
    EXPECT_EQ(shortRow.type, EntryType::Task);
    EXPECT_EQ(shortRow.syncFlags, "");
    EXPECT_EQ(shortRow.isPinned, 0);
}

TEST(EntryListQuery, composesThePiecesInOrder) {
    HomeFilters filters;
    // The IS NULL half is needed because SUBSTR of NULL is NULL, which never equals '0'; without
    // it rows with no flags would drop out.
    EXPECT_EQ(homequery::composeEntryListQuery(filters, berlin(2025, 3, 1)).sql,
              "SELECT ENTRYID, ENTRYCONTENT, ENTRYDATE, ENTRY_TYPE, RECURRENCE_RULE, ASSIGNED_TO, "
              "PARENT_ENTRY_ID, SYNC_FLAGS, IS_PINNED FROM JOURNAL_ENTRIES WHERE 1=1 AND ISHIDDEN "
              "= 0 AND (SUBSTR(SYNC_FLAGS, 1, 1) = '0' OR SYNC_FLAGS IS NULL) AND ENTRY_TYPE IN "
              "(0, 1) ORDER BY IS_PINNED DESC, ENTRYDATE DESC, ENTRYID DESC");

    filters.typeFilter = TypeFilter::Tasks;
    filters.isSearching = true;
    filters.isDeepSearch = true;
    filters.searchText = " 50%_";
    // A day is set as well, yet the expected SQL has no date condition: a non-empty search text
    // takes its place.
    filters.selectedDay = berlin(2025, 3, 1);
    const ComposedQuery search = homequery::composeEntryListQuery(filters, berlin(2025, 3, 1));
    EXPECT_EQ(search.sql, "SELECT ENTRYID, ENTRYCONTENT, ENTRYDATE, ENTRY_TYPE, RECURRENCE_RULE, "
                          "ASSIGNED_TO, PARENT_ENTRY_ID, SYNC_FLAGS, IS_PINNED FROM "
                          "JOURNAL_ENTRIES WHERE 1=1 AND ENTRY_TYPE = 1 AND ENTRYCONTENT LIKE ? "
                          "ORDER BY IS_PINNED DESC, ENTRYDATE DESC, ENTRYID DESC");
    // The text is bound as typed, with its leading space, and gets one % at each end.
    EXPECT_EQ(search.params, QStringList{"% 50%_%"});
}

// The range is half-open, so an entry at exactly 00:00:00 belongs to the day it starts and not
// also to the one before.
TEST(EntryListQuery, dayBoundsAreTheMidnightTextsOfTheDayAndTheNext) {
    HomeFilters filters;
    filters.typeFilter = TypeFilter::Journal;
    const struct {
        QDateTime day;
        QStringList bounds;
    } cases[] = {
        {berlin(2025, 3, 1, 15, 45), {"2025-03-01 00:00:00", "2025-03-02 00:00:00"}},
        // Clocks go forward on 30 March and back on 26 October: the day is 23 or 25 hours
        // long, and still ends at the next midnight.
        {berlin(2025, 3, 30, 12), {"2025-03-30 00:00:00", "2025-03-31 00:00:00"}},
        {berlin(2025, 10, 26, 12), {"2025-10-26 00:00:00", "2025-10-27 00:00:00"}},
        // Santiago's clocks skip this day's midnight; its entries still start at that text.
        {QDateTime(QDate(2024, 9, 8), QTime(12, 0), QTimeZone("America/Santiago")),
         {"2024-09-08 00:00:00", "2024-09-09 00:00:00"}},
    };
    for (const auto& c : cases) {
        filters.selectedDay = c.day;
        const ComposedQuery query = homequery::composeEntryListQuery(filters, c.day);
        EXPECT_TRUE(query.sql.contains(" AND ENTRY_TYPE = 0 AND ENTRYDATE >= ? AND ENTRYDATE < ? "
                                       "ORDER BY"))
            << query.sql.toStdString();
        EXPECT_EQ(query.params, c.bounds);
    }
    // Searching with an empty text falls back to the day.
    filters.isSearching = true;
    EXPECT_EQ(homequery::composeEntryListQuery(filters, cases[0].day).params, cases[0].bounds);
}

TEST(ChildLinksQuery, onePlaceholderPerId) {
    // The empty id keeps its own placeholder and value, so the counts match; findChildLinks can
    // return such an id for a link that ends in a slash.
    const ComposedQuery query = homequery::composeChildLinksQuery({"1", "", "3"});
    EXPECT_EQ(query.sql, "SELECT ENTRYID, ENTRYCONTENT, ENTRYDATE, ENTRY_TYPE, RECURRENCE_RULE, "
                         "ASSIGNED_TO, PARENT_ENTRY_ID, SYNC_FLAGS, IS_PINNED FROM JOURNAL_ENTRIES "
                         "WHERE ENTRYID IN (?,?,?) AND ISDELETED = 0 ORDER BY IS_PINNED DESC, "
                         "ENTRYDATE DESC, ENTRYID DESC");
    EXPECT_EQ(query.params, QStringList({"1", "", "3"}));
}

TEST(CardPreview, readsPlainTextAndDeltasAndFallsBack) {
    // Text inserts are joined and trimmed, and an embedded image counts as one U+FFFC character.
    // Content that does not parse, or parses to an empty list, is shown as it stands.
    const struct {
        const char* content;
        const char* preview;
    } cases[] = {
        {"  a few words \n", "a few words"},
        {"[not json", "[not json"},
        {R"([{"insert":"Bold","attributes":{"bold":true}},{"insert":" and plain\n"}])",
         "Bold and plain"},
        // A raw line break and tab inside a JSON string.
        {"[{\"insert\":\"line one\nline\ttwo\\n\"}]", "line one\nline\ttwo"},
        // Laid out over several lines.
        {"[\n  {\"insert\": \"spread\\n\"}\n]", "spread"},
        {"[]", "[]"},
        {R"([{"insert":{"image":"x.png"}},{"insert":"\n"}])", "\uFFFC"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cardrules::_extractPlainText(QString::fromUtf8(c.content)),
                  QString::fromUtf8(c.preview))
            << c.content;
}

TEST(CardDate, dropsMidnightTimes) {
    EXPECT_EQ(cardrules::displayDate("2025-03-01 00:00:00"), "2025-03-01");
    EXPECT_EQ(cardrules::displayDate("2025-03-01 09:15:00"), "2025-03-01 09:15:00");
}

TEST(CardOverdue, onlyRepeatingTasksDatedBeforeToday) {
    // Half past midnight separates days from moments: 23:59:59 the evening before is only 31
    // minutes ago and overdue, while 00:00:00 today has also passed and is not.
    const QDateTime now = berlin(2025, 3, 10, 0, 30);
    const auto entry = [](int type, const char* rule, const char* date) {
        HomeEntry e;
        e.type = entryTypeFromStored(type);
        e.recurrence = rule;
        e.date = date;
        return e;
    };
    const struct {
        HomeEntry entry;
        bool overdue;
    } cases[] = {
        {entry(1, "DAILY", "2025-03-09 23:59:59"), true},
        {entry(1, "MONTHLY", "2025-03-09"), true},
        {entry(1, "DAILY", "2025-03-10 00:00:00"), false},
        {entry(1, "NONE", "2025-03-01 09:00:00"), false},
        {entry(1, "null", "2025-03-01 09:00:00"), false},
        {entry(1, "", "2025-03-01 09:00:00"), false},
        {entry(0, "DAILY", "2025-03-01 09:00:00"), false},
        {entry(1, "DAILY", "yesterday"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cardrules::isOverdue(c.entry, now), c.overdue)
            << c.entry.recurrence.toStdString() << " " << c.entry.date.toStdString();
}

TEST(CardClutterFlags, flipsTheFirstFlagAndKeepsFifteen) {
    // The result has fifteen characters whatever comes in: "01" becomes "11" and is filled up with
    // thirteen zeros, and the twenty-character text loses its last five.
    const struct {
        QString before;
        QString after;
    } cases[] = {
        {"100000000000000", "000000000000000"},
        {"", "100000000000000"},
        {"01", "110000000000000"},
        {"1", "000000000000000"},
        {"01234567890123456789", "112345678901234"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cardrules::toggledClutterFlags(c.before), c.after) << c.before.toStdString();
    HomeEntry entry;
    EXPECT_FALSE(cardrules::isCluttered(entry));
    entry.syncFlags = "100000000000000";
    EXPECT_TRUE(cardrules::isCluttered(entry));
}

TEST(CardIds, trimmedIdMustBeNeitherEmptyNorNull) {
    // The stored word "null" counts as no id, just like blank text.
    for (const auto& [id, valid] : {std::pair{"17", true},
                                    {" 17 ", true},
                                    {"", false},
                                    {"  ", false},
                                    {"null", false},
                                    {" null ", false}}) {
        HomeEntry entry;
        entry.id = id;
        EXPECT_EQ(cardrules::hasValidId(entry), valid) << id;
    }
}

TEST(CrumbLabel, linkTextOrPreviewCutAfterFifteen) {
    HomeEntry entry;
    entry.content = R"([{"insert":"Preview of the anchor\n"}])";
    // The fifteenth character is the space after "the", and the cut keeps it before the dots.
    EXPECT_EQ(cardrules::crumbLabel(entry), "Preview of the ...");
    entry.breadcrumbName = "exactly 15 char";
    EXPECT_EQ(cardrules::crumbLabel(entry), "exactly 15 char");
    entry.breadcrumbName = "sixteen chars ab";
    EXPECT_EQ(cardrules::crumbLabel(entry), "sixteen chars a...");
    // A character outside the basic plane is not split in half.
    entry.breadcrumbName = QString(14, 'a') + QString::fromUtf8("\U0001F600") + "b";
    // The emoji takes two UTF-16 units, the 15th and 16th of 17. A cut after 15 would leave half
    // of it, so the cut moves back to 14.
    EXPECT_EQ(cardrules::crumbLabel(entry), QString(14, 'a') + "...");
}

} // namespace
