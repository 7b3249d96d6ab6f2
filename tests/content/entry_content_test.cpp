/*
 * Checks how stored entry text becomes a RichDocument on two paths that treat the same text
 * differently. The editing path tidies the text first, and when text that starts like a list
 * cannot be read as a Delta it keeps it as plain text and prints one error line. The preview path
 * takes the text exactly as it is stored. Results are compared as whole JSON strings, so member
 * order and the number of closing line breaks count too.
 */
#include "content/entry_content.h"

#include "support/console_capture.h"

#include <gtest/gtest.h>

namespace {

TEST(EntryContentLoading, storedContentBecomesTheDocumentItShouldBe) {
    struct Case {
        const char* name;
        QString content;
        std::string json;
        bool decodeError;
    };
    // Plain text gains a line break and then stands before the document's own final one, so "hi"
    // becomes "hi\n\n". Three spaces are trimmed to nothing yet still gain that break, while a
    // null string leaves the untouched one-line document. An error is expected just where the
    // trimmed text starts with a bracket but is no usable Delta.
    const std::vector<Case> cases = {
        {"no content", QString(), R"([{"insert":"\n"}])", false},
        {"spaces only: two empty lines", QStringLiteral("   "), R"([{"insert":"\n\n"}])", false},
        {"CR LF plain text", QStringLiteral("one\r\ntwo"), R"([{"insert":"one\ntwo\n\n"}])", false},
        {"lone CR", QStringLiteral("one\rtwo\n"), R"([{"insert":"one\ntwo\n\n"}])", false},
        {"plain text is trimmed", QStringLiteral("  hi \n"), R"([{"insert":"hi\n\n"}])", false},
        {"empty list", QStringLiteral("[]"), R"([{"insert":"[]\n\n"}])", true},
        {"alarm tag", QStringLiteral("[Alarm: 09:00] Call"),
         R"([{"insert":"[Alarm: 09:00] Call\n\n"}])", true},
        {"not inserts", QStringLiteral(R"([{"retain":1}])"),
         R"([{"insert":"[{\"retain\":1}]\n\n"}])", true},
        {"blanks before the bracket",
         QStringLiteral(
             " \n\t[{\"insert\":\"a\",\"attributes\":{\"bold\":true}},{\"insert\":\"\\n\"}]"),
         R"([{"insert":"a","attributes":{"bold":true}},{"insert":"\n"}])", false},
        {"raw controls inside strings", QStringLiteral("[{\"insert\":\"a\tb\nc\r\x01\n\"}]"),
         R"([{"insert":"a\tb\nc\r\u0001\n"}])", false},
        {"laid out over lines", QStringLiteral("[\n  {\"insert\": \"x\\n\"}\n]"),
         R"([{"insert":"x\n"}])", false},
        {"a newer client's member beside insert and attributes",
         QStringLiteral(
             R"([{"insert":"a","attributes":{"bold":true},"author":"u1"},{"insert":"\n"}])"),
         R"([{"insert":"a","attributes":{"bold":true},"author":"u1"},{"insert":"\n"}])", false},
    };
    for (const Case& c : cases) {
        // Created anew before each load, so the count below covers this case alone.
        ConsoleCapture console;
        const RichDocument document = entry_content::loadForEditing(c.content);
        EXPECT_EQ(document.toJson(), c.json) << c.name;
        EXPECT_EQ(console.linesStartingWith(entry_content::kDecodeErrorLine).size(),
                  c.decodeError ? 1 : 0)
            << c.name;
    }
}

TEST(EntryContentLoading, emptyDocumentRuleAfterLoading) {
    EXPECT_TRUE(entry_content::loadForEditing(QString()).isEmpty());
    // The two line breaks made from blanks already count as content, while the list mark on a
    // single break in the next check does not.
    EXPECT_FALSE(entry_content::loadForEditing(QStringLiteral("   ")).isEmpty());
    EXPECT_TRUE(entry_content::loadForEditing(
                    QStringLiteral(R"([{"insert":"\n","attributes":{"list":"bullet"}}])"))
                    .isEmpty());
}

TEST(EntryContentLoading, emptyListErrorNamesTheReason) {
    ConsoleCapture console;
    entry_content::loadForEditing(QStringLiteral("[]"));
    EXPECT_EQ(console.lines(), QStringList{QStringLiteral(
                                   "JSON Decode Error Caught: Document Delta cannot be empty.")});
}

TEST(EntryContentLoading, previewReadsUntrimmedContentWithoutChangingPlainText) {
    EXPECT_EQ(entry_content::loadForPreview(QStringLiteral(R"([{"insert":"x\n"}])")).toJson(),
              R"([{"insert":"x\n"}])");
    // no trimming, no line-break conversion, no escaping
    EXPECT_EQ(entry_content::loadForPreview(QStringLiteral(" [{\"insert\":\"x\\n\"}]")).plainText(),
              QStringLiteral(" [{\"insert\":\"x\\n\"}]\n"));
    EXPECT_EQ(entry_content::loadForPreview(QStringLiteral("a\r\nb")).plainText(),
              QStringLiteral("a\r\nb\n"));
    // JSON forbids a raw tab or line break inside a string. Editing escapes them and reads the
    // list; the preview does not, so the whole text is shown as plain text with one break added.
    EXPECT_EQ(
        entry_content::loadForPreview(QStringLiteral("[{\"insert\":\"a\tb\n\"}]")).plainText(),
        QStringLiteral("[{\"insert\":\"a\tb\n\"}]\n"));
}

} // namespace
