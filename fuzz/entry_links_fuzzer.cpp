// The rules for links in entries: the address a followed link opens, what the Insert Link dialog
// stores, entry links to and from ids, and the child entries found in stored content.
//
// Input: the server base address up to the first line break, then the text under test (a link
// value, a typed address, an entry id and stored content all at once).
#include "fuzz_check.h"

#include "content/link_address.h"
#include "home/child_links.h"

#include <QSet>
#include <QString>

namespace {

using fuzzcheck::require;

QString textOf(std::string_view bytes) {
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

bool startsWithKnownScheme(const QString& address) {
    static const char* const schemes[] = {"mailto:", "tel:",   "sms:",   "callto:",  "wtai:",
                                          "market:", "geopoint:", "ymsgr:", "msnim:", "gtalk:",
                                          "skype:",  "sip:",   "whatsapp:", "http://", "https://"};
    for (const char* scheme : schemes)
        if (address.startsWith(QLatin1String(scheme)))
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzcheck::Input input(data, size);
    const QString base = textOf(input.takeLine());
    const QString text = textOf(input.bytes);
    const std::string detail = base.toStdString() + "\n" + text.toStdString();

    const QString opened = links::activationAddress(text);
    require(startsWithKnownScheme(opened), "a followed link opens an address with a scheme",
            detail);
    require(opened.endsWith(text.trimmed()), "the followed address keeps the link's text", detail);

    const QString stored = links::insertedLinkAddress(text);
    require(text.trimmed().endsWith(stored), "the stored address is the typed one, shortened",
            detail);
    require(!stored.startsWith(QLatin1String("https://https://")) ||
                text.trimmed().startsWith(QLatin1String("https://https://https://")) ||
                text.trimmed().startsWith(QLatin1String("http://https://https://")),
            "one doubled scheme is undone", detail);
    const QString single = links::withoutDoubledHttps(text);
    require(text.endsWith(single) && single.size() >= text.size() - 8,
            "undoing a doubled scheme removes at most one", detail);

    const QString link = links::entryLink(base, text);
    require(links::linkedEntryId(link, base) == text, "an entry link gives back its id", detail);
    require(links::linkedEntryId(text, base).has_value() ==
                text.startsWith(links::entryLinkPrefix(base)),
            "only addresses under the entry prefix are entry links", detail);

    const ChildLinks children = childlinks::findChildLinks(text, links::entryLinkPrefix(base));
    require(QSet<QString>(children.ids.begin(), children.ids.end()).size() == children.ids.size(),
            "each child entry is listed once", detail);
    for (auto name = children.names.cbegin(); name != children.names.cend(); ++name)
        require(children.ids.contains(name.key()), "every named child is a listed child", detail);
    return 0;
}
