#include "delta_generator.h"

#include "ui/editor/rich_text_editor.h"
#include "ui/editor/text_document_bridge.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <sstream>

namespace {

// Random edits on a random document. After every step the editor's Delta must load into a fresh
// editor and come back as the same text, and its text must be the editor's text position for
// position; selecting changes nothing, and the editor's own piece pasted at the cursor stands
// there as it was copied; at the end, undoing everything gives back the starting document and
// redoing as much gives back the last one. JOTVALE_PROPERTY_STEPS sets a longer run,
// JOTVALE_PROPERTY_SEED another seed. The suite's seed is one that, within its 300 steps, caught
// a selection that ended at an embed restyling the selected text.
class EditorEditSequence {
public:
    EditorEditSequence(RichTextEditor& editor, unsigned seed)
        : m_editor(editor)
        , m_random(seed) {}

    // What an edit did that it should not have (empty when nothing).
    const std::string& fault() const { return m_fault; }

    // One random edit; returns what it did.
    std::string step() {
        const int length = m_editor.document()->characterCount() - 1;
        const int a = pick(0, length);
        // Mostly short selections, now and then a collapsed or a long one.
        const int shape = pick(0, 5);
        const int b = shape == 0   ? a
                      : shape == 1 ? pick(0, length)
                                   : std::clamp(a + pick(-8, 8), 0, length);
        std::ostringstream done;
        switch (pick(0, 14)) {
        case 0:
        case 1:
        case 14: {
            static const QString pieces[] = {QStringLiteral("a"), QStringLiteral("word "),
                                             QStringLiteral("é"), QStringLiteral("😀"),
                                             QStringLiteral(" ")};
            const QString text = pieces[pick(0, std::size(pieces) - 1)];
            select(a, b);
            key(Qt::Key_unknown, text);
            done << "type \"" << text.toStdString() << "\" over " << a << ".." << b;
            break;
        }
        case 2:
            select(a, b);
            key(Qt::Key_Return, QStringLiteral("\r"));
            done << "enter over " << a << ".." << b;
            break;
        case 3:
            select(a, b);
            key(Qt::Key_Backspace, QString());
            done << "backspace over " << a << ".." << b;
            break;
        case 4:
            select(a, b);
            key(Qt::Key_Delete, QString());
            done << "delete over " << a << ".." << b;
            break;
        case 5: {
            const std::string name = pick(0, 1) == 0 ? "bold" : "italic";
            select(a, b);
            m_editor.toggleInline(name);
            if (a == b)
                key(Qt::Key_unknown, QStringLiteral("t"));
            done << "toggle " << name << " over " << a << ".." << b << (a == b ? " and type" : "");
            break;
        }
        case 6:
            select(a, b);
            m_editor.setColour(QColor(0x12, 0x34, 0x56));
            done << "colour " << a << ".." << b;
            break;
        case 7: {
            static const char* kinds[] = {"ordered", "bullet", "check"};
            const char* kind = kinds[pick(0, 2)];
            select(a, b);
            m_editor.toggleList(QString::fromUtf8(kind));
            done << "list " << kind << " over " << a << ".." << b;
            break;
        }
        case 8: {
            const int block = pick(0, m_editor.document()->blockCount() - 1);
            m_editor.toggleCheck(block);
            done << "tick line " << block;
            break;
        }
        case 9: {
            // What the Insert Link dialog does.
            const int start = std::min(a, b);
            const int end = m_editor.replaceRange(start, std::abs(a - b), QStringLiteral("link"));
            m_editor.formatRange(start, end - start, "link", "https://s.x/entry/7");
            m_editor.setSelection(end, end);
            done << "link over " << a << ".." << b;
            break;
        }
        case 10:
            select(a, b);
            m_editor.cut();
            done << "cut " << a << ".." << b;
            break;
        case 11:
            select(a, b);
            paste();
            done << "paste over " << a << ".." << b;
            break;
        case 12:
            m_editor.undo();
            done << "undo";
            break;
        case 13:
            m_editor.redo();
            done << "redo";
            break;
        }
        return done.str();
    }

private:
    // Selecting never changes the document.
    void select(int base, int extent) {
        const std::string before = m_editor.richDocument().toJson();
        m_editor.setSelection(base, extent);
        if (const std::string after = m_editor.richDocument().toJson(); after != before)
            m_fault = "selecting " + std::to_string(base) + ".." + std::to_string(extent) +
                      " changed " + before + "\n into " + after;
    }

    // The editor's own piece pasted at the cursor stands in the document exactly as it was
    // copied, and the text around it stays.
    void paste() {
        const RichTextEditor::Selection at = m_editor.selection();
        const QMimeData* data = QApplication::clipboard()->mimeData();
        const QByteArray piece = data ? data->data(RichTextEditor::kDeltaMimeType) : QByteArray();
        const QString before = m_editor.richDocument().plainText();
        m_editor.paste();
        if (!at.isCollapsed() || piece.isEmpty())
            return;
        const std::vector<RichDocument::Run> runs =
            RichDocument::runsFromDelta(DeltaJson::parse(piece.toStdString()));
        int length = 0;
        for (const RichDocument::Run& run : runs)
            length += static_cast<int>(run.text.size());
        const RichDocument after = m_editor.richDocument();
        const std::string pasted = RichDocument::deltaOf(after.slice(at.start(), length)).dump();
        const QString around = after.plainText().remove(at.start(), length);
        if (pasted != piece.toStdString() || around != before)
            m_fault = "pasting " + piece.toStdString() + " at " + std::to_string(at.start()) +
                      " gave " + after.toJson();
    }

    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

    void key(int code, const QString& text) {
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
        QApplication::sendEvent(&m_editor, &press);
        QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
        QApplication::sendEvent(&m_editor, &release);
    }

    RichTextEditor& m_editor;
    std::mt19937 m_random;
    std::string m_fault;
};

unsigned fromEnvironment(const char* name, unsigned fallback) {
    const char* value = std::getenv(name);
    if (!value || !*value)
        return fallback;
    return static_cast<unsigned>(std::strtoul(value, nullptr, 10));
}

// The editor's own characters, read one by one: paragraph breaks are line breaks and stand-in
// symbols the characters they stand for.
QString editorCharacters(const QTextDocument& document) {
    QString text;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (format.hasProperty(text_bridge::RawCharacterProperty))
                text += format.stringProperty(text_bridge::RawCharacterProperty)
                            .repeated(fragment.length());
            else
                text += fragment.text();
        }
        text += QLatin1Char('\n');
    }
    return text;
}

// Empty when the editor's state holds; otherwise what is wrong.
std::string faultIn(const RichTextEditor& editor) {
    const RichDocument exported = editor.richDocument();
    const std::string json = exported.toJson();
    RichTextEditor fresh;
    fresh.setRichDocument(
        RichDocument::fromRuns(RichDocument::runsFromDelta(DeltaJson::parse(json))));
    if (const std::string again = fresh.richDocument().toJson(); again != json)
        return "a fresh editor gives back " + again + "\n instead of " + json;
    const RichDocument stored = RichDocument::fromJsonText(QString::fromStdString(json));
    fresh.setRichDocument(stored);
    if (fresh.richDocument().toJson() != stored.toJson())
        return "the stored form of " + json + " does not come back";
    if (exported.plainText() != editorCharacters(*editor.document()))
        return "the Delta's text differs from the editor's: " + json;
    if (exported.length() != editor.document()->characterCount())
        return "the Delta's length differs from the editor's: " + json;
    return {};
}

TEST(EditorProperty, randomEditsKeepTheDeltaTrueAndUndoGivesBackTheStart) {
    const unsigned seed = fromEnvironment("JOTVALE_PROPERTY_SEED", 3);
    const unsigned steps = fromEnvironment("JOTVALE_PROPERTY_STEPS", 300);
    QApplication::clipboard()->clear();
    RichTextEditor editor;
    editor.resize(500, 300);
    editor.show();
    editor.setFocus();
    const RichDocument start =
        RichDocument::fromJsonText(QString::fromStdString(DeltaGenerator(seed).nextJson()));
    editor.setRichDocument(start);
    EditorEditSequence edits(editor, seed);
    std::vector<std::string> log;
    const auto history = [&] {
        std::string text = "seed " + std::to_string(seed) + ", start " + start.toJson();
        for (const std::string& line : log)
            text += "\n  " + line;
        return text;
    };
    for (unsigned i = 0; i < steps; ++i) {
        log.push_back(edits.step());
        ASSERT_EQ(edits.fault(), "") << history();
        ASSERT_EQ(faultIn(editor), "") << history();
    }

    const std::string last = editor.richDocument().toJson();
    int undone = 0;
    for (; editor.document()->isUndoAvailable(); ++undone)
        editor.undo();
    EXPECT_EQ(editor.richDocument().toJson(), start.toJson()) << history();
    // As many redos as undos: steps undone during the run may still wait on the redo stack.
    for (int i = 0; i < undone; ++i)
        editor.redo();
    EXPECT_EQ(editor.richDocument().toJson(), last) << history();
}

} // namespace
