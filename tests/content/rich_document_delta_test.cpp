/*
 * Pins down how a RichDocument is read from Delta JSON and written back. Import checks each
 * operation, merges neighbouring runs that agree in attributes and other members, and makes the
 * text end in a line break; export writes the members in a fixed order. Many cases go through
 * roundTrip and compare exact text, so a change in spacing, order or merging shows up. Slices take
 * a second path, through deltaOf and runsFromDelta, which leaves the end of the text alone.
 */
#include "content/rich_document.h"

#include <gtest/gtest.h>

namespace {

// Import and export in one step; a DeltaError from the import passes through to the caller.
std::string roundTrip(const std::string& json) {
    return RichDocument::fromJsonText(QString::fromStdString(json)).toJson();
}

TEST(RichDocumentDelta, canonicalDeltasComeBackByteForByte) {
    // Each input is already in the form export produces: it ends in a line break, has "insert"
    // first and has no neighbours that could merge. Attributes keep the order they came in, so
    // "italic" before "bold" has to survive.
    const std::vector<std::string> cases = {
        R"([{"insert":"\n"}])",
        R"([{"insert":"Hello "},{"insert":"world","attributes":{"bold":true,"italic":true}},{"insert":"\n"}])",
        R"([{"insert":"red","attributes":{"color":"#FFFF0000"}},{"insert":" and ","attributes":{"italic":true,"bold":true}},{"insert":"site","attributes":{"link":"example.com"}},{"insert":"\n"}])",
        R"([{"insert":"one"},{"insert":"\n","attributes":{"list":"ordered"}},{"insert":"two"},{"insert":"\n","attributes":{"list":"checked"}},{"insert":"three\n"}])",
        R"([{"insert":"x","attributes":{"font":"serif","size":{"px":12}}},{"insert":"\n","attributes":{"header":2,"list":"bullet"}}])",
        R"([{"insert":"a"},{"insert":{"image":"https://e.x/p.png"},"attributes":{"width":"20"}},{"insert":{"video":"v"}},{"insert":"\n"}])",
        R"([{"insert":"tab\there 😀 \u0001 \"q\" \\ \n\n\nend\n"}])",
        R"([{"insert":"bold line break","attributes":{"bold":true}},{"insert":"\n","attributes":{"bold":true,"list":"unchecked"}}])",
    };
    for (const std::string& json : cases)
        EXPECT_EQ(roundTrip(json), json);
}

TEST(RichDocumentDelta, exportPutsInsertFirstAndDropsEmptyAttributes) {
    EXPECT_EQ(roundTrip(R"([{"attributes":{"bold":true},"insert":"b"},{"insert":"\n"}])"),
              R"([{"insert":"b","attributes":{"bold":true}},{"insert":"\n"}])");
    // An empty attributes object and a null one both count as no attributes, which is why the two
    // runs merge into "ab\n".
    EXPECT_EQ(roundTrip(R"([{"insert":"a","attributes":{}},{"insert":"b\n","attributes":null}])"),
              R"([{"insert":"ab\n"}])");
    // Equal attributes in the same order merge; the same members in another order stay apart.
    EXPECT_EQ(
        roundTrip(
            R"([{"insert":"a","attributes":{"bold":true}},{"insert":"b","attributes":{"bold":true}},{"insert":"\n"}])"),
        R"([{"insert":"ab","attributes":{"bold":true}},{"insert":"\n"}])");
    EXPECT_EQ(
        roundTrip(
            R"([{"insert":"a","attributes":{"bold":true,"italic":true}},{"insert":"b","attributes":{"italic":true,"bold":true}},{"insert":"\n"}])"),
        R"([{"insert":"a","attributes":{"bold":true,"italic":true}},{"insert":"b","attributes":{"italic":true,"bold":true}},{"insert":"\n"}])");
}

TEST(RichDocumentDelta, textWithoutFinalLineBreakGetsOne) {
    EXPECT_EQ(roundTrip(R"([{"insert":"no break"}])"), R"([{"insert":"no break\n"}])");
    // After an embed there is no text run to extend, so the missing break becomes an operation of
    // its own.
    EXPECT_EQ(roundTrip(R"([{"insert":"a"},{"insert":{"image":"i"}}])"),
              R"([{"insert":"a"},{"insert":{"image":"i"}},{"insert":"\n"}])");
}

TEST(RichDocumentDelta, lastEmptyUnformattedLineIsDroppedOnce) {
    struct Case {
        std::string in;
        std::string out;
    };
    // One closing break goes if it forms an empty line without formatting and another line stands
    // before it: "a\n\n\n" becomes "a\n\n", not "a\n". The line before may end in a formatted
    // break, as in the bullet case, and that break keeps its list mark.
    const std::vector<Case> cases = {
        {R"([{"insert":"a\n\n"}])", R"([{"insert":"a\n"}])"},
        {R"([{"insert":"a\n\n\n"}])", R"([{"insert":"a\n\n"}])"},
        {R"([{"insert":"\n\n"}])", R"([{"insert":"\n"}])"},
        {R"([{"insert":"a\n"},{"insert":"\n"}])", R"([{"insert":"a\n"}])"},
        // a single line, a formatted last line and a non-empty last line stay
        {R"([{"insert":"\n"}])", R"([{"insert":"\n"}])"},
        {R"([{"insert":"a\n"},{"insert":"\n","attributes":{"list":"bullet"}}])",
         R"([{"insert":"a\n"},{"insert":"\n","attributes":{"list":"bullet"}}])"},
        {R"([{"insert":"a"},{"insert":"\n","attributes":{"list":"bullet"}},{"insert":"\n"}])",
         R"([{"insert":"a"},{"insert":"\n","attributes":{"list":"bullet"}}])"},
        {R"([{"insert":{"image":"i"}},{"insert":"\n"}])",
         R"([{"insert":{"image":"i"}},{"insert":"\n"}])"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(roundTrip(c.in), c.out) << c.in;
}

TEST(RichDocumentDelta, importRejectsWhatIsNotAListOfInserts) {
    // One bad operation rejects the whole list, even after a good one. An operation needs an
    // insert that is text or an object, attributes that are an object if they hold anything, and
    // no "retain" or "delete" beside the insert.
    const std::vector<std::string> rejected = {
        R"({"insert":"a\n"})",
        R"("text")",
        R"([{"retain":3}])",
        R"([{"insert":"a"},{"delete":1}])",
        R"(["a\n"])",
        R"([{"insert":5}])",
        R"([{"insert":null}])",
        R"([{"insert":"a\n","attributes":"bold"}])",
        R"([{"insert":"a\n","retain":1}])",
        R"([{"insert":"a\n")",
    };
    for (const std::string& json : rejected)
        EXPECT_THROW(RichDocument::fromJsonText(QString::fromStdString(json)), DeltaError) << json;

    // An empty array is valid JSON but describes no document. The exact message matters because
    // the loader for editing prints it after its own error prefix.
    try {
        RichDocument::fromDelta(DeltaJson::array());
        FAIL() << "an empty Delta was accepted";
    } catch (const DeltaError& error) {
        EXPECT_STREQ(error.what(), "Document Delta cannot be empty.");
    }
}

TEST(RichDocumentDelta, otherMembersOfAnOperationAreKeptInTheirOrder) {
    struct Case {
        std::string in;
        std::string out;
    };
    // Unknown members have to survive a load and save, or data written by another client would be
    // lost. They also take part in comparing runs: "a" and "b" with k 1 merge to "ab", while "c"
    // with k 2 stays apart.
    const std::vector<Case> cases = {
        {R"([{"insert":"a","attributes":{"bold":true},"author":"u1","rev":{"n":2,"at":"x"}},{"insert":"\n"}])",
         R"([{"insert":"a","attributes":{"bold":true},"author":"u1","rev":{"n":2,"at":"x"}},{"insert":"\n"}])"},
        // insert first, then attributes, then the others as they came
        {R"([{"z":1,"insert":"a","y":2,"attributes":{"italic":true}},{"insert":"\n"}])",
         R"([{"insert":"a","attributes":{"italic":true},"z":1,"y":2},{"insert":"\n"}])"},
        {R"([{"insert":{"image":"i"},"alt":"cat"},{"insert":"\n","attributes":{"list":"bullet"},"id":7}])",
         R"([{"insert":{"image":"i"},"alt":"cat"},{"insert":"\n","attributes":{"list":"bullet"},"id":7}])"},
        // runs merge only where the members agree too
        {R"([{"insert":"a","k":1},{"insert":"b","k":1},{"insert":"c","k":2},{"insert":"d\n"}])",
         R"([{"insert":"ab","k":1},{"insert":"c","k":2},{"insert":"d\n"}])"},
        // a last empty line that carries members is content, not a plain-text leftover
        {R"([{"insert":"a\n"},{"insert":"\n","k":1}])",
         R"([{"insert":"a\n"},{"insert":"\n","k":1}])"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(roundTrip(c.in), c.out) << c.in;
}

TEST(RichDocumentDelta, aPieceOfADocumentTravelsAsOperationsWithoutAnAddedLineBreak) {
    // Positions used below: "see " is 0 to 3, "child" 4 to 8, " end" 9 to 12, the bullet break 13,
    // the image 14 and the final break 15.
    const RichDocument document = RichDocument::fromJsonText(QString::fromUtf8(
        R"([{"insert":"see "},{"insert":"child","attributes":{"link":"https://s.x/entry/12"},"k":1},{"insert":" end"},{"insert":"\n","attributes":{"list":"bullet"}},{"insert":{"image":"p.png"}},{"insert":"\n"}])"));
    struct Case {
        int start;
        int length;
        std::string json;
    };
    // Start 2 with length 6 covers positions 2 to 7, so it cuts into two runs and the cut link
    // keeps its attributes and its extra member. A length past the end is clipped, and a length of
    // 0 gives an empty list.
    const std::vector<Case> cases = {
        {2, 6,
         R"([{"insert":"e "},{"insert":"chil","attributes":{"link":"https://s.x/entry/12"},"k":1}])"},
        {9, 6,
         R"([{"insert":" end"},{"insert":"\n","attributes":{"list":"bullet"}},{"insert":{"image":"p.png"}}])"},
        {14, 100, R"([{"insert":{"image":"p.png"}},{"insert":"\n"}])"},
        {3, 0, R"([])"},
    };
    for (const Case& c : cases) {
        const DeltaJson delta = RichDocument::deltaOf(document.slice(c.start, c.length));
        EXPECT_EQ(delta.dump(), c.json) << c.start << "+" << c.length;
        // Reading the piece back must neither add a line break nor refuse the empty list, both of
        // which differ from loading a whole document.
        EXPECT_EQ(RichDocument::deltaOf(RichDocument::runsFromDelta(delta)), delta);
    }
    EXPECT_THROW(RichDocument::runsFromDelta(DeltaJson::parse(R"([{"retain":1}])")), DeltaError);
}

TEST(RichDocumentDelta, loneSurrogatesAreSavedAsReplacementCharacters) {
    RichDocument document;
    // The high surrogate stands before "x" and the low one after it, so they form no pair. UTF-8
    // cannot encode either alone, and each is saved as U+FFFD.
    document.insert(0, QString(QChar(0xD83D)) + QStringLiteral("x") + QChar(0xDE00));
    EXPECT_EQ(document.toJsonText(), QStringLiteral("[{\"insert\":\"\uFFFDx\uFFFD\\n\"}]"));
}

} // namespace
