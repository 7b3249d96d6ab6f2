/*
 * Loads Delta documents into a rich text editor and exports them again, expecting the very same
 * JSON text. One editor serves all the seeds, so each load must also replace what the one before
 * it left.
 */
#include "delta_generator.h"

#include "ui/editor/rich_text_editor.h"

#include <gtest/gtest.h>

namespace {

TEST(EditorRoundTrip, generatedDocumentsComeBackAsTheSameJsonText) {
    RichTextEditor editor;
    for (unsigned seed = 1; seed <= 400; ++seed) {
        const std::string json = DeltaGenerator(seed).nextJson();
        const RichDocument document = RichDocument::fromJsonText(QString::fromStdString(json));
        ASSERT_EQ(document.toJson(), json) << "seed " << seed;
        editor.setRichDocument(document);
        ASSERT_EQ(editor.richDocument().toJson(), json) << "seed " << seed;
        // characterCount includes the paragraph separator that ends the last block, which matches
        // the Delta's closing line break.
        ASSERT_EQ(editor.document()->characterCount(), document.length()) << "seed " << seed;
    }
}

TEST(EditorRoundTrip, contentIsNeverReadAsMarkup) {
    RichTextEditor editor;
    const QString json = QStringLiteral(R"([{"insert":"<b>x</b> &amp; <img src=y>\n"}])");
    editor.setRichDocument(RichDocument::fromJsonText(json));
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("<b>x</b> &amp; <img src=y>"));
    EXPECT_EQ(editor.richDocument().toJsonText(), json);
}

} // namespace
