// Delta import and export: whatever document a stored text imports as must export to a text that
// imports as the same document and exports unchanged, so saving an entry again loses nothing.
//
// The input is the stored content. It goes through the plain import and through the editor's
// reading of stored content (which also takes plain text and repairs raw control characters).
#include "fuzz_check.h"

#include "content/entry_content.h"
#include "content/rich_document.h"
#include "platform/console.h"

#include <QString>

#include <optional>

namespace {

using fuzzcheck::require;

RichDocument reimported(const RichDocument& document, const std::string& input) {
    const std::string exported = document.toJson();
    try {
        return RichDocument::fromJsonText(QString::fromStdString(exported));
    } catch (const DeltaError& error) {
        fuzzcheck::fail("an exported document imports again",
                        input + "\nexported: " + exported + "\n" + error.what());
    }
}

// The document without its last line, which must be empty and unformatted: what a Delta import
// drops from a document of more than one line.
std::optional<RichDocument> withoutEmptyLastLine(const RichDocument& document) {
    if (!document.plainText().endsWith(QLatin1String("\n\n")))
        return std::nullopt;
    std::vector<RichDocument::Run> runs = document.runs();
    RichDocument::Run& last = runs.back();
    if (last.isEmbed() || !last.attributes.is_null() || !last.otherMembers.is_null())
        return std::nullopt;
    last.text.chop(1);
    if (last.text.isEmpty())
        runs.pop_back();
    return RichDocument::fromRuns(std::move(runs));
}

// Exporting a document and importing the export gives the document back, except that the import
// drops an empty, unformatted last line (so a document made of plain text, which has one, loses
// it on its first save). Nothing else may change: no character, attribute or member.
void checkRoundTrip(const RichDocument& document, const std::string& input) {
    require(!document.runs().empty() && document.plainText().endsWith(QLatin1Char('\n')),
            "a document ends with a line break", input);
    const RichDocument again = reimported(document, input);
    if (again == document) {
        require(again.toJson() == document.toJson(), "exporting it again changes nothing", input);
        return;
    }
    const auto shortened = withoutEmptyLastLine(document);
    require(shortened && again == *shortened,
            "the round trip changes nothing but an empty last line",
            input + "\nexported: " + document.toJson() + "\nagain: " + again.toJson());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        console::setSink([](const QString&) {});
        return true;
    }();
    (void)quiet;

    const std::string input(reinterpret_cast<const char*>(data), size);
    const QString content = QString::fromUtf8(input.data(), qsizetype(input.size()));

    try {
        checkRoundTrip(RichDocument::fromJsonText(content), input);
    } catch (const DeltaError&) {
    }
    checkRoundTrip(entry_content::loadForEditing(content), input);
    checkRoundTrip(entry_content::loadForPreview(content), input);
    return 0;
}
