/*
 * Turns stored entry text into a RichDocument, once for the editor and once for the preview. Both
 * readings try JSON only when the text begins with "[" and fall back to plain text on a
 * DeltaError. The editor's reading also trims, escapes raw control characters and unifies line
 * breaks; the preview's does none of this, so the same content can come out differently in the
 * two.
 */
#include "content/entry_content.h"

#include "platform/console.h"

namespace entry_content {

QString escapeControlCharactersInStrings(const QString& json) {
    QString result;
    result.reserve(json.size() + 16);
    bool inString = false;
    bool escaped = false;
    for (const QChar c : json) {
        if (!inString) {
            inString = c == QLatin1Char('"');
            result += c;
            continue;
        }
        // The character after a backslash is copied without ending the string: in \" the quote is
        // content, while in \\" the second backslash uses up the flag and the quote closes the
        // string.
        if (escaped) {
            escaped = false;
        } else if (c == QLatin1Char('\\')) {
            escaped = true;
        } else if (c == QLatin1Char('"')) {
            inString = false;
        } else if (c.unicode() < 0x20) {
            switch (c.unicode()) {
            case '\n':
                result += QStringLiteral("\\n");
                break;
            case '\r':
                result += QStringLiteral("\\r");
                break;
            case '\t':
                result += QStringLiteral("\\t");
                break;
            default:
                result += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            }
            continue;
        }
        result += c;
    }
    return result;
}

RichDocument plainTextDocument(const QString& text) {
    QString lines = text;
    // Must run before the lone CR step, which would otherwise turn each CR LF into two line
    // breaks.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (!lines.endsWith(QLatin1Char('\n')))
        lines += QLatin1Char('\n');
    RichDocument document;
    document.insert(0, lines);
    return document;
}

RichDocument loadForEditing(const QString& content) {
    // Tested before trimming, so content of blanks alone goes on to plainTextDocument and opens as
    // two empty lines.
    if (content.isEmpty())
        return RichDocument();
    const QString trimmed = content.trimmed();
    if (!trimmed.startsWith(QLatin1Char('[')))
        return plainTextDocument(trimmed);
    try {
        return RichDocument::fromJsonText(escapeControlCharactersInStrings(trimmed));
    } catch (const DeltaError& error) {
        console::printLine(kDecodeErrorLine + QString::fromUtf8(error.what()));
        return plainTextDocument(trimmed);
    }
}

RichDocument loadForPreview(const QString& content) {
    if (content.startsWith(QLatin1Char('['))) {
        try {
            return RichDocument::fromJsonText(content);
        } catch (const DeltaError&) {
            // shown as plain text below, without a message
        }
    }
    RichDocument document;
    document.insert(0, content);
    return document;
}

} // namespace entry_content
