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

void checkRoundTrip(const RichDocument& document, const std::string& input) {
    const std::string exported = document.toJson();
    std::optional<RichDocument> again;
    try {
        again = RichDocument::fromJsonText(QString::fromStdString(exported));
    } catch (const DeltaError& error) {
        fuzzcheck::fail("an exported document imports again",
                        input + "\nexported: " + exported + "\n" + error.what());
    }
    require(*again == document, "the re-imported document equals the imported one",
            input + "\nexported: " + exported + "\nagain: " + again->toJson());
    require(again->toJson() == exported, "exporting the re-imported document changes nothing",
            input + "\nexported: " + exported + "\nagain: " + again->toJson());
    require(again->plainText() == document.plainText() && again->length() == document.length(),
            "the text survives the round trip", input);
    require(!document.runs().empty() && document.plainText().endsWith(QLatin1Char('\n')),
            "a document ends with a line break", input);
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
