/*
 * Checks the conversions between stored integers, entry types, list filters and filter names.
 * Integers without a named type must survive reading and writing, while filter names are matched
 * strictly.
 */
#include "store/entry_type.h"

#include <gtest/gtest.h>

namespace {

TEST(EntryType, storedIntegersRoundTripAlsoForUnknownTypes) {
    EXPECT_EQ(storedEntryType(EntryType::Journal), 0);
    EXPECT_EQ(storedEntryType(EntryType::Task), 1);
    EXPECT_EQ(entryTypeFromStored(0), EntryType::Journal);
    EXPECT_EQ(entryTypeFromStored(1), EntryType::Task);
    // Another client's type is written back as it was read.
    for (int stored : {2, -1, 99}) {
        // An unknown integer must not fall back to a known type, or saving the entry would
        // overwrite the other client's value.
        EXPECT_NE(entryTypeFromStored(stored), EntryType::Journal) << stored;
        EXPECT_NE(entryTypeFromStored(stored), EntryType::Task) << stored;
        EXPECT_EQ(storedEntryType(entryTypeFromStored(stored)), stored);
    }
}

TEST(TypeFilter, namesTypesAndFiltersCorrespond) {
    const struct {
        TypeFilter filter;
        const char* text;
        std::optional<EntryType> type;
    } cases[] = {
        {TypeFilter::All, "All", std::nullopt},
        {TypeFilter::Journal, "Journal", EntryType::Journal},
        {TypeFilter::Tasks, "Tasks", EntryType::Task},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(typeFilterText(c.filter), QString::fromLatin1(c.text));
        EXPECT_EQ(typeFilterFromText(QString::fromLatin1(c.text)), c.filter) << c.text;
        EXPECT_EQ(entryTypeOf(c.filter), c.type) << c.text;
        // All has no single type, so only the other two filters can be mapped back from one.
        if (c.type) {
            EXPECT_EQ(typeFilterFor(*c.type), c.filter) << c.text;
        }
    }
    // A type without its own filter maps to All, the one filter that names no type.
    EXPECT_EQ(typeFilterFor(entryTypeFromStored(2)), TypeFilter::All);
}

// Case, spaces and the singular "Task" all count, and a near miss gives no value rather than All.
TEST(TypeFilter, onlyTheExactNamesAreFilters) {
    for (const char* text : {"", "all", "tasks", "Task", " Journal", "ResetAll", "Journal "})
        EXPECT_EQ(typeFilterFromText(QString::fromLatin1(text)), std::nullopt) << text;
}

} // namespace
