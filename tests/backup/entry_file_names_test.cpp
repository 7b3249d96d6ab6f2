/*
 * Checks how the file name of an exported entry is formed: slugOf reduces the first line to
 * lower-case words joined by dashes, and take puts the date before it and numbers names already
 * given out.
 */
#include "backup/entry_file_names.h"

#include <gtest/gtest.h>

namespace {

struct SlugCase {
    const char* firstLine;
    const char* slug;
};

TEST(EntryFileNames, slugKeepsLettersAndDigitsOfTheFirstLine) {
    const SlugCase cases[] = {
        {"Trip to Rome!", "trip-to-rome"},
        {"  --Hello,   World--  ", "hello-world"},
        {"Café & crème", "café-crème"},
        {"../../etc/passwd", "etc-passwd"},
        {"", "entry"},
        {"!!! ***", "entry"},
        {"\xF0\x9F\x93\x9D only an emoji", "only-an-emoji"},
        {"a very long first line that goes on and on well past forty characters",
         "a-very-long-first-line-that-goes-on-and"},
    };
    // The long line gives 39 characters and ends in "and"; a dash and the next word would make 42.
    for (const SlugCase& c : cases)
        EXPECT_EQ(EntryFileNames::slugOf(QString::fromUtf8(c.firstLine)).toStdString(), c.slug)
            << c.firstLine;
}

TEST(EntryFileNames, namesAreDatedAndUniqueOnClashes) {
    // One object serves all the calls because it remembers the names taken, so their order decides
    // the numbers. The three spellings share the slug hi. 30 February is no real day, so that
    // entry is undated, and undated names are numbered separately.
    EntryFileNames names;
    EXPECT_EQ(names.take(QStringLiteral("2025-03-01 09:00:00"), QStringLiteral("Hi")),
              QStringLiteral("2025-03-01-hi.md"));
    EXPECT_EQ(names.take(QStringLiteral("2025-03-01T10:00:00"), QStringLiteral("hi!")),
              QStringLiteral("2025-03-01-hi-2.md"));
    EXPECT_EQ(names.take(QStringLiteral("2025-03-01"), QStringLiteral("HI")),
              QStringLiteral("2025-03-01-hi-3.md"));
    EXPECT_EQ(names.take(QStringLiteral("2025-02-30 09:00:00"), QStringLiteral("Hi")),
              QStringLiteral("undated-hi.md"));
    EXPECT_EQ(names.take(QString(), QStringLiteral("Hi")), QStringLiteral("undated-hi-2.md"));
}

} // namespace
