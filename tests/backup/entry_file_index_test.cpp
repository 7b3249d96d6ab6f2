#include "backup/entry_file_index.h"

#include <gtest/gtest.h>

namespace {

TEST(EntryFileIndex, findsEachIdInAnyFormAndKeepsTheFirstNameOfAnIdGivenTwice) {
    EntryFileIndex index;
    // Numbers and ids that only look like them (a leading zero, too long for a number) are kept
    // apart; later names of an id are ignored in either form.
    const std::pair<const char*, const char*> added[] = {
        {"1741510502000000", "2025-03-09-b.md"}, {"7", "2025-01-01-seven.md"},
        {"007", "2025-01-02-bond.md"},           {"legacy_fallback_1", "undated-legacy.md"},
        {"12345678901234567890", "2025-01-03-long.md"}, {"0", "2025-01-04-zero.md"},
        {"7", "2025-05-05-later.md"},            {"legacy_fallback_1", "undated-later.md"},
        {"1", "2025-01-05-café.md"},
    };
    for (const auto& [id, name] : added)
        index.add(QString::fromUtf8(id), QString::fromUtf8(name));
    index.seal();

    const std::pair<const char*, const char*> expected[] = {
        {"1741510502000000", "2025-03-09-b.md"}, {"7", "2025-01-01-seven.md"},
        {"007", "2025-01-02-bond.md"},           {"legacy_fallback_1", "undated-legacy.md"},
        {"12345678901234567890", "2025-01-03-long.md"}, {"0", "2025-01-04-zero.md"},
        {"1", "2025-01-05-café.md"},
    };
    for (const auto& [id, name] : expected)
        EXPECT_EQ(index.fileOf(QString::fromUtf8(id)), std::optional<QString>(QString::fromUtf8(name)))
            << id;
    for (const char* missing : {"07", "8", "", "legacy", "1741510502000001"})
        EXPECT_EQ(index.fileOf(QString::fromUtf8(missing)), std::nullopt) << missing;
}

} // namespace
