/*
 * Checks the editing calls on RichDocument: measuring, inserting, replacing, removing and
 * formatting. Positions are UTF-16 units, and ranges that reach outside the text are cut to fit
 * instead of failing. After each edit the whole Delta is compared, which also shows that runs are
 * split where needed, that equal neighbours merge again and that the final line break stays.
 */
#include "content/rich_document.h"

#include <gtest/gtest.h>

namespace {

RichDocument parse(const char* json) {
    return RichDocument::fromJsonText(QString::fromUtf8(json));
}

TEST(RichDocumentEdit, isEmptyOnlyForASingleBareLineBreak) {
    struct Case {
        const char* json;
        bool empty;
    };
    // A list mark on the only line still leaves the document empty; a blank, a second line or an
    // embed does not.
    const Case cases[] = {
        {R"([{"insert":"\n"}])", true},
        {R"([{"insert":"\n","attributes":{"list":"bullet"}}])", true},
        {R"([{"insert":" \n"}])", false},
        {R"([{"insert":"\n\n"},{"insert":"\n","attributes":{"list":"bullet"}}])", false},
        {R"([{"insert":{"image":"i"}},{"insert":"\n"}])", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parse(c.json).isEmpty(), c.empty) << c.json;
    EXPECT_TRUE(RichDocument().isEmpty());
}

TEST(RichDocumentEdit, lengthsAndRangesCountUtf16UnitsAndEmbedsAsOne) {
    const RichDocument document =
        parse(R"([{"insert":"😀a"},{"insert":{"image":"i"}},{"insert":"b\n"}])");
    // The emoji takes two units (0 and 1), "a" is 2, the image 3, "b" 4 and the final break 5.
    EXPECT_EQ(document.length(), 6);
    EXPECT_EQ(document.plainText(), QStringLiteral("😀a\uFFFCb\n"));
    EXPECT_EQ(document.plainText(2, 3), QStringLiteral("a\uFFFCb"));
    EXPECT_EQ(document.plainText(4, 100), QStringLiteral("b\n"));
    // The negative start moves to 0 and the length stays 2, which covers just the emoji.
    EXPECT_EQ(document.plainText(-5, 2), QStringLiteral("😀"));
}

TEST(RichDocumentEdit, insertAndReplaceSplitRunsAndKeepTheirAttributes) {
    RichDocument document =
        parse(R"([{"insert":"abcd","attributes":{"bold":true}},{"insert":"\n"}])");
    document.insert(2, QStringLiteral("XY"));
    EXPECT_EQ(
        document.toJson(),
        R"([{"insert":"ab","attributes":{"bold":true}},{"insert":"XY"},{"insert":"cd","attributes":{"bold":true}},{"insert":"\n"}])");
    // The text is now "abXYcd", so four units from position 1 take out "bXYc". The new text
    // carries no attributes, although bold text stands on both sides.
    document.replace(1, 4, QStringLiteral("-"));
    EXPECT_EQ(
        document.toJson(),
        R"([{"insert":"a","attributes":{"bold":true}},{"insert":"-"},{"insert":"d","attributes":{"bold":true}},{"insert":"\n"}])");
    // With the dash gone, "a" and "d" are equal bold neighbours and merge into one run.
    document.remove(1, 1);
    EXPECT_EQ(document.toJson(), R"([{"insert":"ad","attributes":{"bold":true}},{"insert":"\n"}])");
}

TEST(RichDocumentEdit, theFinalLineBreakCannotBeRemovedOrPassed) {
    RichDocument document = parse(R"([{"insert":"ab\n"}])");
    document.remove(0, 50);
    EXPECT_EQ(document.toJson(), R"([{"insert":"\n"}])");
    // A position past the end lands before the final break, not after it.
    document.insert(99, QStringLiteral("end"));
    EXPECT_EQ(document.toJson(), R"([{"insert":"end\n"}])");
    // Here the end of the range is kept: -3 to 2 is cut to 0 to 2, so "en" goes and "d" stays.
    // plainText keeps the length instead.
    document.replace(-3, 5, QStringLiteral("Z"));
    EXPECT_EQ(document.toJson(), R"([{"insert":"Zd\n"}])");
}

TEST(RichDocumentEdit, insertingPlainTextIntoAnEmptyDocumentLeavesAnEmptyLineAfterIt) {
    RichDocument document;
    document.insert(0, QStringLiteral("one\ntwo\n"));
    EXPECT_EQ(document.toJson(), R"([{"insert":"one\ntwo\n\n"}])");
}

TEST(RichDocumentEdit, inlineAttributesSkipLineBreaksAndKeepMemberOrder) {
    RichDocument document = parse(
        R"([{"insert":"ab","attributes":{"italic":true,"font":"x"}},{"insert":"\n","attributes":{"list":"bullet"}},{"insert":"cd\n"}])");
    // The range covers "b", the bullet break and "c"; the break is passed over and keeps just its
    // list mark.
    document.formatText(1, 3, "link", "https://e.x");
    EXPECT_EQ(
        document.toJson(),
        R"([{"insert":"a","attributes":{"italic":true,"font":"x"}},{"insert":"b","attributes":{"italic":true,"font":"x","link":"https://e.x"}},{"insert":"\n","attributes":{"list":"bullet"}},{"insert":"c","attributes":{"link":"https://e.x"}},{"insert":"d\n"}])");
    // A null value removes the attribute and leaves the others in their order.
    document.formatText(0, 5, "italic", nullptr);
    EXPECT_EQ(
        document.toJson(),
        R"([{"insert":"a","attributes":{"font":"x"}},{"insert":"b","attributes":{"font":"x","link":"https://e.x"}},{"insert":"\n","attributes":{"list":"bullet"}},{"insert":"c","attributes":{"link":"https://e.x"}},{"insert":"d\n"}])");
}

TEST(RichDocumentEdit, lineAttributesGoOnTheBreaksOfEveryTouchedLine) {
    RichDocument document = parse(R"([{"insert":"one\ntwo\nthree\n"}])");
    // Positions 5 to 8 run from the "w" of "two" to the "t" of "three", so the breaks at 7 and 13
    // get the mark.
    document.formatLines(5, 4, "list", "checked"); // from "two" into "three"
    EXPECT_EQ(
        document.toJson(),
        R"([{"insert":"one\ntwo"},{"insert":"\n","attributes":{"list":"checked"}},{"insert":"three"},{"insert":"\n","attributes":{"list":"checked"}}])");
    document.formatLines(0, 0, "list", "ordered"); // a collapsed range touches its own line
    // Position 6 lies in "two", whose break at 7 loses its mark, so "two\nthree" becomes one run
    // again.
    document.formatLines(6, 0, "list", nullptr);
    EXPECT_EQ(
        document.toJson(),
        R"([{"insert":"one"},{"insert":"\n","attributes":{"list":"ordered"}},{"insert":"two\nthree"},{"insert":"\n","attributes":{"list":"checked"}}])");
}

} // namespace
