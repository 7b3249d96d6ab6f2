#pragma once

#include "content/rich_document.h"

#include <QString>
#include <functional>
#include <optional>

// How an entry becomes a Markdown file: a front matter block and the body converted from its
// content. Text is escaped so that nothing in an entry is read as Markdown or HTML: only the
// formatting the entry carries becomes markup.
namespace markdown {

// The stored content as a document: a Delta when it reads as one, otherwise plain text.
RichDocument documentOfContent(const QString& content);
// The text of the document's first line, without embeds.
QString firstLineOf(const RichDocument& document);

// The file (relative to the entry's own) that a link address leads to, when it is a link to an
// exported entry; nothing for any other address.
using EntryLinkTarget = std::function<std::optional<QString>(const QString& address)>;

// The body: one paragraph per line (blank lines between them, empty lines left out); bullet,
// numbered and check-list lines as list items ("- ", "1. ", "- [ ] ", "- [x] "); bold as "**",
// italic as "*"; links as [text](<address>); a colour as an inline <span style="color: ...">;
// an embed as a bracketed note naming what it was. Attributes it does not know are left out.
QString bodyOf(const RichDocument& document, const EntryLinkTarget& entryLinkTarget);

// `text` with every character that Markdown or HTML would read escaped; `atLineStart` also escapes
// what only means something at the start of a line (headings, quotes, list markers, indentation).
QString escapedText(const QString& text, bool atLineStart);

struct FrontMatter {
    QString id;
    QString date;
    QString type;       // ENTRY_TYPE as stored
    QString repeatRule; // RECURRENCE_RULE as stored
    QString weekendBehaviour;
    bool hidden = false;
    bool pinned = false;
    QString sharedWith;
};

// "---", one "key: value" line each for id, date, type ("note", "task" or the stored value),
// repeat, weekend, hidden, pinned and shared_with, "---". Texts are YAML double-quoted strings.
QString frontMatterOf(const FrontMatter& entry);

} // namespace markdown
