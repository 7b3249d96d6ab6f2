/*
 * Finds the entry ids in stored content by trying it as JSON first. A parsed list goes through its
 * link attributes, a failed parse leads to a search of the raw text, and JSON of another kind
 * leaves the result empty. Both searches feed one Collector, which keeps an id where it first
 * appeared and ignores repeats.
 */
#include "home/child_links.h"

#include "content/rich_document.h"

#include <QSet>

namespace childlinks {

namespace {

// A value that is not a string comes back as its JSON source, so a numeric link 5 reads as "5" and
// an embedded object gives its JSON text as the name.
QString textOf(const DeltaJson& value) {
    return value.is_string() ? qStringFromUtf8(value.get<std::string>())
                             : qStringFromUtf8(value.dump());
}

// The ids so far, with a set beside the list so that content with many links stays linear.
struct Collector {
    ChildLinks links;
    QSet<QString> seen;

    void addId(const QString& id) {
        if (!seen.contains(id)) {
            seen.insert(id);
            links.ids.append(id);
        }
    }
};

void collectFromDelta(const DeltaJson& delta, const QString& prefix, Collector& found) {
    for (const DeltaJson& operation : delta) {
        // The const operator[] used below must not be asked for a missing key, so presence is
        // tested first.
        if (!operation.is_object() || !operation.contains("insert") ||
            !operation.contains("attributes"))
            continue;
        const DeltaJson& attributes = operation["attributes"];
        if (!attributes.is_object() || !attributes.contains("link"))
            continue;
        const QString link = textOf(attributes["link"]);
        if (!link.startsWith(prefix))
            continue;
        // Without a slash lastIndexOf gives -1, and the whole link becomes the id.
        const QString id = link.mid(link.lastIndexOf(QLatin1Char('/')) + 1);
        found.addId(id);
        // Inserting replaces an earlier name, so the last run wins although the id keeps its first
        // place.
        found.links.names.insert(id, textOf(operation["insert"]).trimmed());
    }
}

bool isAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

void collectFromPlainText(const QString& content, const QString& prefix, Collector& found) {
    // An empty prefix matches at every position; the loop would stand still at the first character
    // that is not a digit.
    if (prefix.isEmpty())
        return;
    qsizetype from = 0;
    while ((from = content.indexOf(prefix, from)) >= 0) {
        qsizetype end = from + prefix.size();
        while (end < content.size() && isAsciiDigit(content.at(end)))
            ++end;
        const qsizetype digits = end - from - prefix.size();
        if (digits > 0)
            found.addId(content.mid(from + prefix.size(), digits));
        from = end;
    }
}

} // namespace

ChildLinks findChildLinks(const QString& content, const QString& entryLinkPrefix) {
    Collector found;
    DeltaJson parsed;
    try {
        parsed = DeltaJson::parse(utf8FromQString(content));
    } catch (const DeltaJson::exception&) {
        collectFromPlainText(content, entryLinkPrefix, found);
        return found.links;
    }
    if (parsed.is_array())
        collectFromDelta(parsed, entryLinkPrefix, found);
    return found.links;
}

} // namespace childlinks
