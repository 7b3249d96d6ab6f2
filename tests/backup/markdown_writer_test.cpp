/*
 * Checks the Markdown written for entry content in two ways: against the exact text expected, and
 * against the structure that the cmark program reads from it, since text can look right and still
 * be parsed differently. A case goes from stored content through documentOfContent and bodyOf to
 * both comparisons, with links resolved by targetFile. The front matter has a test of its own that
 * does not need cmark.
 */
#include "backup/markdown_writer.h"
#include "commonmark_structure.h"

#include <gtest/gtest.h>

namespace {

const QString kBase = QStringLiteral("https://sync.example.org");

// `markdown` is compared in each run but `structure` only where cmark is installed, so a new case
// with a wrong `structure` can go unnoticed on a machine without it.
struct MarkdownCase {
    const char* name;
    const char* content; // stored entry content: a Delta or plain text
    // Characters that would start a block or a style are escaped: "1." becomes "1\.", and four
    // leading spaces, which would make a code block, become character references. A colour stored
    // as #FFFF0000, with alpha first, comes out as #FF0000FF, with alpha last as CSS reads it.
    const char* markdown;
    const char* structure; // as cmark reads the Markdown
};

// Asterisks stand for bold and italic only where CommonMark reads them as markers. With foo, bold
// (bar) and baz, the opening pair would stand between a letter and a bracket and stay literal, so
// HTML strong tags are written. When bold a is directly followed by italic b, the asterisks of
// both would run together, so the second becomes an HTML em tag. Spaces at the edges of a styled
// piece move outside its markers, because a marker followed by a space does not open.
const MarkdownCase kCases[] = {
    {"plainLine", R"([{"insert":"Hello world\n"}])", "Hello world\n", R"(paragraph("Hello world"))"},
    {"boldAndItalic",
     R"([{"insert":"a "},{"insert":"bold","attributes":{"bold":true}},{"insert":" and "},)"
     R"({"insert":"it","attributes":{"italic":true}},{"insert":"\n"}])",
     "a **bold** and *it*\n", R"(paragraph("a " strong("bold") " and " emph("it")))"},
    {"spacesStayOutsideEmphasis",
     R"([{"insert":"x"},{"insert":" both ","attributes":{"bold":true,"italic":true}},)"
     R"({"insert":"y\n"}])",
     "x ***both*** y\n", R"(paragraph("x " emph(strong("both")) " y"))"},
    {"boldAroundALink",
     R"([{"insert":"see ","attributes":{"bold":true}},)"
     R"({"insert":"here","attributes":{"bold":true,"link":"https://example.com"}},{"insert":"\n"}])",
     "**see [here](<https://example.com>)**\n",
     R"(paragraph(strong("see " link[https://example.com]("here"))))"},
    {"emphasisKeptWhereMarkersWouldStayLiteral",
     R"md([{"insert":"foo"},{"insert":"(bar)","attributes":{"bold":true}},{"insert":"baz "},)md"
     R"md({"insert":"Hi!","attributes":{"italic":true}},{"insert":"ok x"},)md"
     R"md({"insert":"*y","attributes":{"bold":true,"italic":true}},{"insert":"\n"}])md",
     "foo<strong>(bar)</strong>baz <em>Hi!</em>ok x<strong><em>\\*y</em></strong>\n",
     R"md(paragraph("foo" html_inline(<strong>) "(bar)" html_inline(</strong>) "baz " )md"
     R"md(html_inline(<em>) "Hi!" html_inline(</em>) "ok x" html_inline(<strong>) html_inline(<em>) )md"
     R"md("*y" html_inline(</em>) html_inline(</strong>)))md"},
    {"markersWherePunctuationIsOutsideToo",
     R"([{"insert":"say "},{"insert":"\"hi\"","attributes":{"bold":true}},{"insert":", ok "},)"
     R"({"insert":"mid","attributes":{"italic":true}},{"insert":"word\n"}])",
     "say **\"hi\"**, ok *mid*word\n",
     R"(paragraph("say " strong(""hi"") ", ok " emph("mid") "word"))"},
    {"boldRightBeforeItalic",
     R"([{"insert":"a","attributes":{"bold":true}},{"insert":"b","attributes":{"italic":true}},)"
     R"({"insert":"\n"}])",
     "**a**<em>b</em>\n", R"(paragraph(strong("a") html_inline(<em>) "b" html_inline(</em>)))"},
    {"bulletAndNumberedLists",
     R"([{"insert":"one"},{"insert":"\n","attributes":{"list":"bullet"}},{"insert":"two"},)"
     R"({"insert":"\n","attributes":{"list":"bullet"}},{"insert":"first"},)"
     R"({"insert":"\n","attributes":{"list":"ordered"}},{"insert":"second"},)"
     R"({"insert":"\n","attributes":{"list":"ordered"}}])",
     "- one\n- two\n1. first\n2. second\n",
     R"(list[bullet](item(paragraph("one")) item(paragraph("two"))) )"
     R"(list[ordered](item(paragraph("first")) item(paragraph("second"))))"},
    {"checkList",
     R"([{"insert":"done"},{"insert":"\n","attributes":{"list":"checked"}},{"insert":"todo"},)"
     R"({"insert":"\n","attributes":{"list":"unchecked"}}])",
     "- [x] done\n- [ ] todo\n",
     R"(list[bullet](item(paragraph("[x] done")) item(paragraph("[ ] todo"))))"},
    {"paragraphsAroundAList",
     R"([{"insert":"Intro\nitem"},{"insert":"\n","attributes":{"list":"bullet"}},)"
     R"({"insert":"Outro\n"}])",
     "Intro\n\n- item\n\nOutro\n",
     R"(paragraph("Intro") list[bullet](item(paragraph("item"))) paragraph("Outro"))"},
    {"emptyLinesLeftOut", R"([{"insert":"a\n\n\nb\n"}])", "a\n\nb\n",
     R"(paragraph("a") paragraph("b"))"},
    {"webLinkWithSpace",
     R"([{"insert":"site","attributes":{"link":"https://example.com/a b"}},{"insert":"\n"}])",
     "[site](<https://example.com/a b>)\n",
     R"(paragraph(link[https://example.com/a b]("site")))"},
    {"entryLinkBecomesFileLink",
     R"([{"insert":"see "},{"insert":"target","attributes":{"link":"https://sync.example.org/entry/42"}},)"
     R"({"insert":"\n"}])",
     "see [target](<2025-03-01-target.md>)\n",
     R"(paragraph("see " link[2025-03-01-target.md]("target")))"},
    {"linkToAnEntryNotExportedKeepsItsAddress",
     R"([{"insert":"gone","attributes":{"link":"https://sync.example.org/entry/99"}},{"insert":"\n"}])",
     "[gone](<https://sync.example.org/entry/99>)\n",
     R"(paragraph(link[https://sync.example.org/entry/99]("gone")))"},
    {"colourAsSpan",
     R"([{"insert":"red","attributes":{"color":"#FFFF0000"}},{"insert":"\n"}])",
     "<span style=\"color: #FF0000FF\">red</span>\n",
     R"(paragraph(html_inline(<span style="color: #FF0000FF">) "red" html_inline(</span>)))"},
    {"colourThatIsNotAColourIsDropped",
     R"([{"insert":"x","attributes":{"color":"red\" onclick=\"a"}},{"insert":"\n"}])", "x\n",
     R"(paragraph("x"))"},
    {"embedsBecomeNotes",
     R"([{"insert":"pic "},{"insert":{"image":"https://x.org/p.png"}},{"insert":{"formula":{"a":1}}},)"
     R"({"insert":"\n"}])",
     "pic \\[embedded image: https://x.org/p.png\\]\\[embedded formula\\]\n",
     R"(paragraph("pic [embedded image: https://x.org/p.png][embedded formula]"))"},
    {"unknownAttributesLeftOut",
     R"([{"insert":"x","attributes":{"underline":true,"font":"serif"}},)"
     R"({"insert":"\n","attributes":{"align":"center"}}])",
     "x\n", R"(paragraph("x"))"},
    {"specialCharactersStayText",
     R"([{"insert":"# no *star* _u_ [b](c) <b>x</b> &amp; `c` ~s~ a|b \\ end\n"}])",
     "\\# no \\*star\\* \\_u\\_ \\[b\\](c) \\<b\\>x\\</b\\> \\&amp; \\`c\\` \\~s\\~ a\\|b \\\\ end\n",
     R"(paragraph("# no *star* _u_ [b](c) <b>x</b> &amp; `c` ~s~ a|b \ end"))"},
    {"lineStartsThatWouldBeBlocks",
     R"([{"insert":"1. not a list\n- not a bullet\n> not a quote\n    not code\n+ plus\n"}])",
     "1\\. not a list\n\n\\- not a bullet\n\n\\> not a quote\n\n&#32;&#32;&#32;&#32;not code\n\n"
     "\\+ plus\n",
     R"(paragraph("1. not a list") paragraph("- not a bullet") paragraph("> not a quote") )"
     R"(paragraph("    not code") paragraph("+ plus"))"},
    {"plainTextContent", "line one\r\nline *two*", "line one\n\nline \\*two\\*\n",
     R"(paragraph("line one") paragraph("line *two*"))"},
    {"brokenDeltaIsPlainText", R"([{"insert": oops)", "\\[{\"insert\": oops\n",
     R"(paragraph("[{"insert": oops"))"},
};

class DeltaToMarkdown : public testing::TestWithParam<MarkdownCase> {};

// Plays the part of the lookup from an entry's address to its file. Only entry 42 has one here;
// for other addresses, such as a web page or entry 99, nullopt makes the writer keep the address
// as it is.
std::optional<QString> targetFile(const QString& address) {
    if (address == kBase + QStringLiteral("/entry/42"))
        return QStringLiteral("2025-03-01-target.md");
    return std::nullopt;
}

TEST_P(DeltaToMarkdown, writesExpectedMarkdownThatCommonMarkReadsAsIntended) {
    const MarkdownCase& c = GetParam();
    // Content that is not a valid Delta becomes a document too, as plain text: the case with
    // broken JSON expects its characters back, escaped.
    const RichDocument document = markdown::documentOfContent(QString::fromUtf8(c.content));
    const QString written = markdown::bodyOf(document, targetFile);
    // Compared before cmark is looked for, so a wrong text fails the test even when the rest is
    // skipped.
    EXPECT_EQ(written.toStdString(), c.markdown);

    const std::optional<QString> structure = commonMarkStructure(written);
    // Only a missing program leads here; one that gives no usable output yields a text, which then
    // fails the comparison below.
    if (!structure)
        GTEST_SKIP() << "The cmark program is not installed (Debian package \"cmark\"); the "
                        "CommonMark structure was not checked.";
    EXPECT_EQ(structure->toStdString(), c.structure);
}

INSTANTIATE_TEST_SUITE_P(Cases, DeltaToMarkdown, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<MarkdownCase>& info) {
                             return std::string(info.param.name);
                         });

// Free texts are written in quotes, which keeps the digits of the id a string for a YAML reader,
// while the flags and the weekend number stand bare. The stored type 1 becomes task and 0 becomes
// note.
TEST(FrontMatter, quotesTextsAndNamesTheEntryType) {
    markdown::FrontMatter entry;
    entry.id = QStringLiteral("1700000000000001");
    entry.date = QStringLiteral("2025-03-01 09:15:02");
    entry.type = QStringLiteral("1");
    entry.repeatRule = QStringLiteral("WEEKLY");
    entry.weekendBehaviour = QStringLiteral("2");
    entry.hidden = true;
    entry.pinned = false;
    // The quotes, the line break and the last backslash could end the value early or carry it onto
    // a new line. Each is written as an escape, so shared_with stays on one line.
    entry.sharedWith = QStringLiteral("Ann \"A\"\nBob\\");
    EXPECT_EQ(markdown::frontMatterOf(entry).toStdString(),
              "---\nid: \"1700000000000001\"\ndate: \"2025-03-01 09:15:02\"\ntype: task\n"
              "repeat: \"WEEKLY\"\nweekend: 2\nhidden: true\npinned: false\n"
              "shared_with: \"Ann \\\"A\\\"\\nBob\\\\\"\n---\n");

    entry.type = QStringLiteral("0");
    // An unset value is written as an empty quoted text, so the key stays in the block.
    entry.weekendBehaviour = QString();
    const QString note = markdown::frontMatterOf(entry);
    EXPECT_TRUE(note.contains(QStringLiteral("\ntype: note\n")));
    EXPECT_TRUE(note.contains(QStringLiteral("\nweekend: \"\"\n")));
}

} // namespace
