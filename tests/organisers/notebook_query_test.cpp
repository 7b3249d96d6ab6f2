/*
 * Pins how a notebook's stored search is written to JSON text and read back, and how a row of
 * column texts becomes a notebook. Written text is compared character by character and then parsed
 * again, so both directions are held together. Reading is lenient about members that are absent or
 * unknown and strict about members of the wrong JSON type, which raise an error. The row test
 * builds on this: numbers and times fall back, while a bad payload still throws.
 */
#include "organisers/notebook_query.h"
#include "organisers/virtual_notebook.h"
#include "organisers_fixture.h"

namespace {

// Takes the entry type second so that cases without tags can leave the lists out; the return puts
// the parts back into the member order, with the entry type last.
NotebookQuery query(std::optional<QString> searchText, std::optional<qint64> entryType,
                    QStringList include = {}, QStringList exclude = {}) {
    return NotebookQuery{std::move(searchText), std::move(include), std::move(exclude), entryType};
}

TEST(NotebookQueryTest, payloadTextHasTheFourKeysInOrderWithoutWhiteSpace) {
    struct Case {
        NotebookQuery query;
        const char* text;
    };
    // A null and an empty search text are different values and must stay so in the text: one is
    // written as null, the other as "". The last case covers escaped quotes and a backslash, with
    // ü left as it is.
    const Case cases[] = {
        {query("meeting notes", 1),
         R"({"searchText":"meeting notes","includeTags":[],"excludeTags":[],"entryType":1})"},
        {query("x", std::nullopt),
         R"({"searchText":"x","includeTags":[],"excludeTags":[],"entryType":null})"},
        {query("", 0), R"({"searchText":"","includeTags":[],"excludeTags":[],"entryType":0})"},
        {query(std::nullopt, std::nullopt),
         R"({"searchText":null,"includeTags":[],"excludeTags":[],"entryType":null})"},
        {query("say \"hi\" \\ über", 1, {"a", "b"}, {"c"}),
         R"({"searchText":"say \"hi\" \\ über","includeTags":["a","b"],"excludeTags":["c"],"entryType":1})"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.query.toPayloadText(), QString::fromUtf8(c.text));
        // Reading the written text must give an equal query, so nothing is lost on the way through
        // the database column.
        EXPECT_EQ(NotebookQuery::fromPayloadText(c.query.toPayloadText()), c.query) << c.text;
    }
}

TEST(NotebookQueryTest, readingFillsMissingMembersAndKeepsOtherEntryTypes) {
    struct Case {
        const char* payload;
        NotebookQuery expected;
        std::optional<EntryType> listed;
    };
    // An entry type outside the known ones is kept in the query but lists nothing: 2 reads as
    // entryType 2, while listedEntryType() is nullopt. Only 0 and 1 map to Journal and Task here.
    const Case cases[] = {
        {"", query(std::nullopt, std::nullopt), std::nullopt}, // empty or NULL column
        {"{}", query(std::nullopt, std::nullopt), std::nullopt},
        {R"({"entryType":1})", query(std::nullopt, 1), EntryType::Task},
        {R"({"entryType":0,"searchText":"plan"})", query("plan", 0), EntryType::Journal},
        {R"({"entryType":2})", query(std::nullopt, 2), std::nullopt},
        {R"({"entryType":-1})", query(std::nullopt, -1), std::nullopt},
        {R"({"searchText":null,"includeTags":["x"],"entryType":null})",
         query(std::nullopt, std::nullopt, {"x"}), std::nullopt},
        {R"({"searchText":"a","future":{"member":[1]}})", query("a", std::nullopt), std::nullopt},
    };
    for (const Case& c : cases) {
        const NotebookQuery read = NotebookQuery::fromPayloadText(QString::fromUtf8(c.payload));
        EXPECT_EQ(read, c.expected) << c.payload;
        EXPECT_EQ(read.listedEntryType(), c.listed) << c.payload;
    }
}

TEST(NotebookQueryTest, everyTypeRuleBreakAndMalformedTextIsRefused) {
    // 1.0 is refused although it equals 1, because the entry type must be a JSON integer. Null is
    // refused for a tag list, though the search text and entry type accept it. A single space is
    // malformed, unlike the empty text, which reads as an empty query.
    const char* const refused[] = {
        R"({"entryType":1.0})",
        R"({"entryType":"1"})",
        R"({"entryType":true})",
        R"({"searchText":5})",
        R"({"searchText":["a"]})",
        R"({"includeTags":"a"})",
        R"({"includeTags":[1]})",
        R"({"excludeTags":null})",
        R"({"excludeTags":["a",null]})",
        R"([])",
        R"("searchText")",
        R"(null)",
        R"({"searchText":"a")",
        "not json",
        " ",
    };
    for (const char* payload : refused)
        EXPECT_THROW(NotebookQuery::fromPayloadText(QString::fromUtf8(payload)), NotebookQueryError)
            << payload;
}

TEST(VirtualNotebookTest, rowColumnsAreReadWithFallbacksForNumbersAndTimes) {
    const QDateTime now(QDate(2025, 3, 10), QTime(12, 0), QTimeZone("Europe/Berlin"));
    const VirtualNotebook full = VirtualNotebook::fromSqliteRow(
        {"17", "Work", R"({"searchText":"plan","entryType":1})", "star", "3",
         "2025-02-01T09:30:00", "1", "1"},
        now);
    EXPECT_EQ(full.id, "17");
    EXPECT_EQ(full.name, "Work");
    EXPECT_EQ(full.query, query("plan", 1));
    EXPECT_EQ(full.icon, "star");
    EXPECT_EQ(full.sortOrder, 3);
    // The column holds no zone, so its time is read in the zone of the passed now, here Berlin.
    EXPECT_EQ(full.updatedAt, QDateTime(QDate(2025, 2, 1), QTime(9, 30), QTimeZone("Europe/Berlin")));
    EXPECT_EQ(full.dirty, 1);
    EXPECT_EQ(full.deleted, 1);

    // Seven columns, NULLs read as empty texts, numbers and a time that do not parse.
    const VirtualNotebook sparse =
        VirtualNotebook::fromSqliteRow({"18", "", "", "", "first", "yesterday", ""}, now);
    EXPECT_EQ(sparse.query, query(std::nullopt, std::nullopt));
    EXPECT_EQ(sparse.sortOrder, 0);
    EXPECT_EQ(sparse.updatedAt, now);
    EXPECT_EQ(sparse.dirty, 0);
    // The eighth column is absent from this row, so the deleted flag falls back to 0 as well.
    EXPECT_EQ(sparse.deleted, 0);

    // A payload that breaks the rules gets no fallback; the error leaves fromSqliteRow, so the
    // caller has to handle it.
    EXPECT_THROW(VirtualNotebook::fromSqliteRow({"19", "Bad", R"({"entryType":"1"})"}, now),
                 NotebookQueryError);
}

} // namespace
