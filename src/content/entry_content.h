#pragma once

#include "content/rich_document.h"

#include <QString>

// How stored entry content (a Delta document or plain text) becomes a document.
namespace entry_content {

inline const QString kDecodeErrorLine = QStringLiteral("JSON Decode Error Caught: ");

// The editor's reading of stored content: empty content gives an empty document; content that,
// trimmed, begins with "[" is read as a Delta, with raw control characters inside its strings
// escaped first; anything else, and a Delta that fails to load (after a "JSON Decode Error
// Caught: " console line), is read as plain text.
RichDocument loadForEditing(const QString& content);

// Plain text as the editor shows it: CR LF and lone CR become line breaks, a line break is added
// when missing, and the text goes into an empty document (which leaves an empty line after it).
RichDocument plainTextDocument(const QString& text);

// The read-only preview of a linked entry: content beginning with "[" (untrimmed) is read as a
// Delta; otherwise, or when that fails, the content is inserted as it is into an empty document.
RichDocument loadForPreview(const QString& content);

// Escapes the control characters that stand raw inside the JSON strings of `json` ("\n", "\r",
// "\t", and \u00XX for the others). Characters between tokens are left alone, so JSON laid out
// over several lines still parses.
QString escapeControlCharactersInStrings(const QString& json);

} // namespace entry_content
