#include "backup/markdown_writer.h"

#include "content/entry_content.h"

#include <QRegularExpression>
#include <cctype>
#include <vector>

namespace markdown {

namespace {

// One run of a line, already escaped, with the formatting that becomes markup.
struct Piece {
    QString markdown;
    bool bold = false;
    bool italic = false;
    QString link;  // the link destination as written, or empty
    QString color; // a CSS colour, or empty
};

struct Line {
    std::vector<Piece> pieces;
    QString list; // "bullet", "ordered", "checked", "unchecked" or empty
};

bool isTrue(const DeltaJson& attributes, const char* name) {
    return attributes.is_object() && attributes.contains(name) && attributes[name].is_boolean() &&
           attributes[name].get<bool>();
}

QString textAttribute(const DeltaJson& attributes, const char* name) {
    if (!attributes.is_object() || !attributes.contains(name) || !attributes[name].is_string())
        return QString();
    return qStringFromUtf8(attributes[name].get<std::string>());
}

// The stored "#AARRGGBB" (or "#RRGGBB") as CSS "#RRGGBBAA"; empty for anything else, so that no
// outside text reaches the HTML attribute.
QString cssColor(const QString& stored) {
    static const QRegularExpression hex(QStringLiteral("^#([0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})$"));
    if (!hex.match(stored).hasMatch())
        return QString();
    if (stored.size() == 7)
        return stored;
    return QLatin1Char('#') + stored.mid(3) + stored.mid(1, 2);
}

QString linkDestination(const QString& address) {
    QString escaped;
    for (const QChar c : address) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            continue;
        if (c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('\\'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return QLatin1Char('<') + escaped + QLatin1Char('>');
}

QString embedNote(const DeltaJson& embed) {
    QString note = QStringLiteral("[embedded ");
    if (!embed.is_object() || embed.empty())
        return note + QStringLiteral("item]");
    note += qStringFromUtf8(embed.begin().key());
    const DeltaJson& value = embed.begin().value();
    if (value.is_string() && !value.get<std::string>().empty())
        note += QStringLiteral(": ") + qStringFromUtf8(value.get<std::string>());
    return note + QLatin1Char(']');
}

std::vector<Line> linesOf(const RichDocument& document, const EntryLinkTarget& entryLinkTarget) {
    std::vector<Line> lines(1);
    for (const RichDocument::Run& run : document.runs()) {
        Piece style;
        style.bold = isTrue(run.attributes, "bold");
        style.italic = isTrue(run.attributes, "italic");
        style.color = cssColor(textAttribute(run.attributes, "color"));
        const QString link = textAttribute(run.attributes, "link").trimmed();
        if (!link.isEmpty())
            style.link = entryLinkTarget(link).value_or(link);
        if (run.isEmbed()) {
            Piece piece = style;
            piece.markdown = embedNote(run.embed);
            lines.back().pieces.push_back(std::move(piece));
            continue;
        }
        const QStringList parts = run.text.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < parts.size(); ++i) {
            if (i > 0) {
                // The line break ends the line and carries its list attribute.
                lines.back().list = textAttribute(run.attributes, "list");
                lines.emplace_back();
            }
            if (!parts[i].isEmpty()) {
                Piece piece = style;
                piece.markdown = parts[i];
                lines.back().pieces.push_back(std::move(piece));
            }
        }
    }
    if (lines.back().pieces.empty())
        lines.pop_back();
    // Escaping needs to know which piece starts the line.
    for (Line& line : lines) {
        for (std::size_t i = 0; i < line.pieces.size(); ++i)
            line.pieces[i].markdown = escapedText(line.pieces[i].markdown, i == 0);
    }
    return lines;
}

// Renders pieces[from, to) grouped by `level`: 0 emphasis, 1 link, 2 colour, 3 the text itself.
QString render(const std::vector<Piece>& pieces, std::size_t from, std::size_t to, int level);

bool sameGroup(const Piece& a, const Piece& b, int level) {
    switch (level) {
    case 0:
        return a.bold == b.bold && a.italic == b.italic;
    case 1:
        return a.link == b.link;
    default:
        return a.color == b.color;
    }
}

bool isEmphasised(const Piece& style) {
    return style.bold || style.italic;
}

// Whether CommonMark reads `c` as punctuation next to a "*" run. Symbols count as punctuation in
// newer versions of the rules only, so `surely` leaves them out and the other check takes them in.
bool isSurelyPunctuation(QChar c) {
    return (c.unicode() < 128 && std::ispunct(c.unicode())) || c.isPunct();
}
bool mayBePunctuation(QChar c) {
    return isSurelyPunctuation(c) || c.isSymbol() || c.isSurrogate();
}

// Whether "*" markers around `inner`, with `before` and `after` the characters around them
// (white space at either end of the line), open and close emphasis. A marker next to punctuation
// on the inside and a letter on the outside does not ("foo**(bar)**baz" stays literal).
bool markersHold(QChar before, const QString& inner, QChar after) {
    const QChar first = inner.front();
    const QChar last = inner.back();
    const bool opens = !first.isSpace() && (!mayBePunctuation(first) || before.isSpace() ||
                                            isSurelyPunctuation(before));
    const bool closes = !last.isSpace() && (!mayBePunctuation(last) || after.isSpace() ||
                                            isSurelyPunctuation(after));
    // Next to another "*" the runs would merge into one.
    return opens && closes && before != QLatin1Char('*') && after != QLatin1Char('*');
}

// `inner` with its emphasis: "*" markers where CommonMark reads them as such, otherwise the HTML
// elements, so that no formatting is lost. Emphasis cannot start or end at white space, so the
// spaces go outside. `before` and `after` are the characters around the group.
QString wrapEmphasis(const QString& inner, const Piece& style, QChar before, QChar after) {
    if (!isEmphasised(style))
        return inner;
    qsizetype start = 0;
    while (start < inner.size() && inner.at(start) == QLatin1Char(' '))
        ++start;
    qsizetype end = inner.size();
    while (end > start && inner.at(end - 1) == QLatin1Char(' '))
        --end;
    if (start == end)
        return inner;
    const QString text = inner.mid(start, end - start);
    QString wrapped;
    if (markersHold(start > 0 ? QChar(' ') : before, text,
                    end < inner.size() ? QChar(' ') : after)) {
        const QString marker = style.bold && style.italic ? QStringLiteral("***")
                               : style.bold               ? QStringLiteral("**")
                                                          : QStringLiteral("*");
        wrapped = marker + text + marker;
    } else {
        const QString open = style.bold && style.italic ? QStringLiteral("<strong><em>")
                             : style.bold               ? QStringLiteral("<strong>")
                                                        : QStringLiteral("<em>");
        const QString close = style.bold && style.italic ? QStringLiteral("</em></strong>")
                              : style.bold               ? QStringLiteral("</strong>")
                                                         : QStringLiteral("</em>");
        wrapped = open + text + close;
    }
    return inner.left(start) + wrapped + inner.mid(end);
}

// The groups of one line by emphasis, each wrapped with what its neighbours allow.
QString renderEmphasis(const std::vector<Piece>& pieces, std::size_t from, std::size_t to) {
    struct Group {
        QString inner;
        const Piece* style;
    };
    std::vector<Group> groups;
    for (std::size_t start = from; start < to;) {
        std::size_t end = start + 1;
        while (end < to && sameGroup(pieces[start], pieces[end], 0))
            ++end;
        groups.push_back({render(pieces, start, end, 1), &pieces[start]});
        start = end;
    }
    QString out;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        // The line's ends count as white space. An emphasised group right after this one begins
        // with "<" or a space: markers never follow markers.
        const QChar before = out.isEmpty() ? QChar(' ') : out.back();
        QChar after = QChar(' ');
        if (i + 1 < groups.size()) {
            const Group& next = groups[i + 1];
            after = isEmphasised(*next.style) && !next.inner.startsWith(QLatin1Char(' '))
                        ? QChar('<')
                        : next.inner.front();
        }
        out += wrapEmphasis(groups[i].inner, *groups[i].style, before, after);
    }
    return out;
}

QString wrap(const QString& inner, const Piece& style, int level) {
    switch (level) {
    case 1:
        return style.link.isEmpty() ? inner
                                    : QLatin1Char('[') + inner + QStringLiteral("](") +
                                          linkDestination(style.link) + QLatin1Char(')');
    default:
        return style.color.isEmpty() ? inner
                                     : QStringLiteral("<span style=\"color: ") + style.color +
                                           QStringLiteral("\">") + inner +
                                           QStringLiteral("</span>");
    }
}

QString render(const std::vector<Piece>& pieces, std::size_t from, std::size_t to, int level) {
    if (level == 0)
        return renderEmphasis(pieces, from, to);
    if (level == 3) {
        QString text;
        for (std::size_t i = from; i < to; ++i)
            text += pieces[i].markdown;
        return text;
    }
    QString out;
    std::size_t start = from;
    while (start < to) {
        std::size_t end = start + 1;
        while (end < to && sameGroup(pieces[start], pieces[end], level))
            ++end;
        out += wrap(render(pieces, start, end, level + 1), pieces[start], level);
        start = end;
    }
    return out;
}

} // namespace

RichDocument documentOfContent(const QString& content) {
    if (content.trimmed().startsWith(QLatin1Char('['))) {
        try {
            return RichDocument::fromJsonText(
                entry_content::escapeControlCharactersInStrings(content.trimmed()));
        } catch (const DeltaError&) {
            // not a Delta after all: the content is plain text
        }
    }
    return entry_content::plainTextDocument(content);
}

QString firstLineOf(const RichDocument& document) {
    QString text = document.plainText();
    text = text.left(text.indexOf(QLatin1Char('\n')));
    text.remove(QChar(RichDocument::kEmbedCharacter));
    return text;
}

QString escapedText(const QString& text, bool atLineStart) {
    static const QString alwaysEscaped = QStringLiteral("\\`*_[]<>&~|");
    QString out;
    out.reserve(text.size() + 8);
    qsizetype i = 0;
    if (atLineStart) {
        // Leading white space would indent the line into a code block.
        for (; i < text.size() && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t'));
             ++i)
            out += text.at(i) == QLatin1Char(' ') ? QStringLiteral("&#32;") : QStringLiteral("&#9;");
        if (i < text.size() && QStringLiteral("#>-+=").contains(text.at(i))) {
            out += QLatin1Char('\\');
            out += text.at(i++);
        }
        // "1." or "1)" would start a numbered list.
        qsizetype digits = i;
        while (digits < text.size() && text.at(digits).isDigit() && text.at(digits).unicode() < 128)
            ++digits;
        if (digits > i && digits < text.size() &&
            (text.at(digits) == QLatin1Char('.') || text.at(digits) == QLatin1Char(')'))) {
            out += text.mid(i, digits - i) + QLatin1Char('\\') + text.at(digits);
            i = digits + 1;
        }
    }
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (alwaysEscaped.contains(c))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

QString bodyOf(const RichDocument& document, const EntryLinkTarget& entryLinkTarget) {
    QString out;
    bool previousWasListItem = false;
    int orderedNumber = 0;
    for (const Line& line : linesOf(document, entryLinkTarget)) {
        const bool listItem = !line.list.isEmpty();
        if (!listItem && line.pieces.empty()) {
            orderedNumber = 0;
            continue;
        }
        if (!out.isEmpty())
            out += previousWasListItem && listItem ? QStringLiteral("\n") : QStringLiteral("\n\n");
        orderedNumber = line.list == QStringLiteral("ordered") ? orderedNumber + 1 : 0;
        if (line.list == QStringLiteral("ordered"))
            out += QString::number(orderedNumber) + QStringLiteral(". ");
        else if (line.list == QStringLiteral("checked"))
            out += QStringLiteral("- [x] ");
        else if (line.list == QStringLiteral("unchecked"))
            out += QStringLiteral("- [ ] ");
        else if (listItem)
            out += QStringLiteral("- ");
        out += render(line.pieces, 0, line.pieces.size(), 0);
        previousWasListItem = listItem;
    }
    return out.isEmpty() ? out : out + QLatin1Char('\n');
}

namespace {

QString yamlString(const QString& text) {
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\')) {
            out += QLatin1Char('\\');
            out += c;
        } else if (c == QLatin1Char('\n')) {
            out += QStringLiteral("\\n");
        } else if (c == QLatin1Char('\t')) {
            out += QStringLiteral("\\t");
        } else if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        } else {
            out += c;
        }
    }
    return out + QLatin1Char('"');
}

QString typeName(const QString& stored) {
    if (stored == QStringLiteral("0"))
        return QStringLiteral("note");
    if (stored == QStringLiteral("1"))
        return QStringLiteral("task");
    return yamlString(stored);
}

QString numberOrString(const QString& stored) {
    bool isNumber = false;
    stored.toLongLong(&isNumber);
    return isNumber ? stored : yamlString(stored);
}

QString yesNo(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

QString frontMatterOf(const FrontMatter& entry) {
    return QStringLiteral("---\n") + QStringLiteral("id: ") + yamlString(entry.id) +
           QStringLiteral("\ndate: ") + yamlString(entry.date) + QStringLiteral("\ntype: ") +
           typeName(entry.type) + QStringLiteral("\nrepeat: ") + yamlString(entry.repeatRule) +
           QStringLiteral("\nweekend: ") + numberOrString(entry.weekendBehaviour) +
           QStringLiteral("\nhidden: ") + yesNo(entry.hidden) + QStringLiteral("\npinned: ") +
           yesNo(entry.pinned) + QStringLiteral("\nshared_with: ") + yamlString(entry.sharedWith) +
           QStringLiteral("\n---\n");
}

} // namespace markdown
