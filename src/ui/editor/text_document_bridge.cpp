/*
 * Turns the runs of a RichDocument into blocks and character formats of a QTextDocument, and reads
 * them back into runs. The JSON kept in format properties is the source: fonts, colours, check
 * marks and lists are worked out from it, and the export reads the properties, not the look. load
 * and insertFragment share insertRuns, which writes text and line formats but joins no lists, so
 * both call regroupLists afterwards. The two attribute setters change the JSON and rebuild the
 * formats from it. A line's list is also read from the display, because lineAttributes lets the
 * list shown correct the stored one.
 */
#include "ui/editor/text_document_bridge.h"

#include <QFont>
#include <QHash>
#include <QTextCursor>
#include <QTextList>
#include <vector>

namespace text_bridge {

namespace {

const QColor kLinkColour(0x1E, 0x88, 0xE5); // readable on the light and the dark palette

// Bytes that are not valid UTF-8 become replacement characters here; with the library's default
// handler dump() would throw on them.
QString compact(const DeltaJson& json) {
    return qStringFromUtf8(json.dump(-1, ' ', false, DeltaJson::error_handler_t::replace));
}

// The counterpart of compactOrEmpty: an empty string gives null. Malformed text does not throw but
// gives a discarded value, which is neither null nor an object, so callers test is_object() before
// they look inside.
DeltaJson parsed(const QString& text) {
    if (text.isEmpty())
        return nullptr;
    return DeltaJson::parse(utf8FromQString(text), nullptr, false);
}

// The symbol shown for a character that would otherwise break the paragraph.
QChar standInFor(QChar raw) {
    switch (raw.unicode()) {
    case u'\r':
        return QChar(0x240D); // SYMBOL FOR CARRIAGE RETURN
    case 0x2029:
        return QChar(0x00B6); // PILCROW
    // Of the characters needsStandIn picks out, U+FDD0 and U+FDD1 end up here.
    default:
        return QChar::ReplacementCharacter;
    }
}

bool needsStandIn(QChar c) {
    // QTextCursor::insertText turns these into paragraph breaks.
    return c == QLatin1Char('\r') || c.unicode() == 0x2029 || c.unicode() == 0xFDD0 ||
           c.unicode() == 0xFDD1;
}

// Only a JSON boolean true counts; the string "true" or the number 1 leaves the style off, though
// the stored attributes still hold it.
bool isTrue(const DeltaJson& attributes, const char* name) {
    const auto found = attributes.find(name);
    return found != attributes.end() && found->is_boolean() && found->get<bool>();
}

// Gives an invalid QColor when the attribute is missing, is not a string or does not parse as a
// colour; charFormatFor then leaves the colour alone.
QColor colourOf(const DeltaJson& attributes, const char* name) {
    const auto found = attributes.find(name);
    if (found == attributes.end() || !found->is_string())
        return {};
    return QColor::fromString(qStringFromUtf8(found->get<std::string>()));
}

// Check lists get the disc style as well; what sets them apart is the marker in their block
// format.
QTextListFormat::Style listStyleFor(const QString& kind) {
    return kind == QLatin1String("ordered") ? QTextListFormat::ListDecimal
                                            : QTextListFormat::ListDisc;
}

// Lines of these kinds are drawn in one list while they follow one another.
QString listGroup(const QString& kind) {
    // Treating both check states as one group keeps a check list whole when a line in its middle
    // is ticked.
    return kind == QLatin1String("checked") ? QStringLiteral("unchecked") : kind;
}

QString compactOrEmpty(const DeltaJson& json) {
    return json.is_null() ? QString() : compact(json);
}

// Works on top of the format passed in, so a caller that hands over a block's present format keeps
// its list, indent and other members. The marker is cleared for other kinds, or a line turned from
// check to bullet would keep its box.
QTextBlockFormat blockFormatFor(const DeltaJson& attributes, QTextBlockFormat format = {}) {
    format.setProperty(AttributesProperty, attributes.is_null() ? QString() : compact(attributes));
    const QString kind = listKind(attributes);
    if (kind == QLatin1String("checked"))
        format.setMarker(QTextBlockFormat::MarkerType::Checked);
    else if (kind == QLatin1String("unchecked"))
        format.setMarker(QTextBlockFormat::MarkerType::Unchecked);
    else
        format.clearProperty(QTextFormat::BlockMarker);
    return format;
}

// Tells the kind from what is displayed, not from the stored attributes. The list style is tested
// before the marker, so a line in a numbered list is "ordered" even if a check marker is left on
// it.
QString visualListKind(const QTextBlock& block) {
    const QTextList* list = block.textList();
    if (!list)
        return {};
    if (list->format().style() == QTextListFormat::ListDecimal)
        return QStringLiteral("ordered");
    switch (block.blockFormat().marker()) {
    case QTextBlockFormat::MarkerType::Checked:
        return QStringLiteral("checked");
    case QTextBlockFormat::MarkerType::Unchecked:
        return QStringLiteral("unchecked");
    default:
        return QStringLiteral("bullet");
    }
}

// QTextList::remove indents the line to where the list had it; lines outside lists sit flush.
void leaveList(QTextList* list, const QTextBlock& block) {
    list->remove(block);
    // Read only after remove(): a format taken earlier would still name the list, and writing it
    // back would put the line into it again.
    QTextBlockFormat format = block.blockFormat();
    format.clearProperty(QTextFormat::BlockIndent);
    QTextCursor(block).setBlockFormat(format);
}

// Goes by the stored attribute, not by the list the block is in now, since regroupLists uses it to
// decide where the block belongs. Empty means the line belongs in no list.
QString groupOf(const QTextBlock& block) {
    return listGroup(listKind(parsed(block.blockFormat().stringProperty(AttributesProperty))));
}

// Puts the blocks of [first, last], and the list lines joined to them before and after, into
// the lists their "list" attributes ask for: lines of one kind that follow one another share a
// list, so numbering runs on.
void regroupLists(QTextDocument& document, int firstBlock, int lastBlock) {
    QTextBlock block = document.findBlockByNumber(firstBlock);
    // Widens the range to the whole stretch of list lines, whatever their kinds, because a change
    // in the middle can split a list or join two neighbours.
    while (block.previous().isValid() && !groupOf(block.previous()).isEmpty())
        block = block.previous();
    QTextBlock last = document.findBlockByNumber(lastBlock);
    while (last.next().isValid() && !groupOf(last.next()).isEmpty())
        last = last.next();
    // A lastBlock past the end gives an invalid block; the pass then runs to the last line of the
    // document.
    const int stop = last.isValid() ? last.blockNumber() : document.blockCount() - 1;

    QTextList* current = nullptr;
    QString currentGroup;
    for (; block.isValid() && block.blockNumber() <= stop; block = block.next()) {
        const QString group = groupOf(block);
        QTextList* own = block.textList();
        if (group.isEmpty()) {
            if (own)
                leaveList(own, block);
            // A plain line ends the list, so numbering starts afresh after it: the lines ordered,
            // ordered, plain, ordered show 1, 2, nothing, 1.
            current = nullptr;
            continue;
        }
        if (current && group == currentGroup) {
            // A line already in the right list is not touched; one from another list must leave
            // that list first, so that its indent is cleared before it joins.
            if (own != current) {
                if (own)
                    leaveList(own, block);
                current->add(block);
            }
            continue;
        }
        // The first line of a group gets a new list even if it was in a fitting one. The lines
        // after it then differ from `current` and move over one by one, which also parts lists
        // that used to be joined.
        if (own)
            leaveList(own, block);
        QTextListFormat listFormat;
        listFormat.setStyle(listStyleFor(group));
        listFormat.setIndent(1);
        current = QTextCursor(block).createList(listFormat);
        currentGroup = group;
    }
}

// Breaks `text` into plain stretches and stand-in characters and inserts them.
void insertText(QTextCursor& cursor, const QString& text, const QTextCharFormat& format) {
    qsizetype begin = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!needsStandIn(text.at(i)))
            continue;
        if (i > begin)
            cursor.insertText(text.mid(begin, i - begin), format);
        QTextCharFormat standIn = format;
        // The real character travels in the property and is what exportDocument writes out; the
        // symbol and its grey are for display only.
        standIn.setProperty(RawCharacterProperty, QString(text.at(i)));
        standIn.setForeground(Qt::gray);
        cursor.insertText(QString(standInFor(text.at(i))), standIn);
        begin = i + 1;
    }
    if (begin < text.size())
        cursor.insertText(text.mid(begin), format);
}

// The block format of the line that a run's line break ends.
QTextBlockFormat lineFormatFor(const RichDocument::Run& run) {
    QTextBlockFormat format = blockFormatFor(run.attributes);
    format.setProperty(OtherMembersProperty, compactOrEmpty(run.otherMembers));
    return format;
}

// The character format of a text run or an embed.
QTextCharFormat runFormatFor(const RichDocument::Run& run) {
    // Collects just the properties that charFormatFor carries over from its second argument; the
    // look is added there from the attributes.
    QTextCharFormat kind;
    if (run.isEmbed()) {
        kind.setObjectType(kEmbedObjectType);
        kind.setProperty(EmbedProperty, compact(run.embed));
    }
    if (!run.otherMembers.is_null())
        kind.setProperty(OtherMembersProperty, compact(run.otherMembers));
    return charFormatFor(run.attributes, kind);
}

// Inserts the runs at the cursor; each line break ends the cursor's line with that run's line
// format and opens a new line with `nextLine`.
template <typename FormatFor>
void insertRuns(QTextCursor& cursor, const std::vector<RichDocument::Run>& runs,
                FormatFor&& formatFor, int lineBreaks, const QTextBlockFormat& nextLine) {
    // `lineBreaks` is the number of breaks expected in all the runs, and the last of them opens no
    // new line. A negative count makes every break open one.
    int linesDone = 0;
    for (const RichDocument::Run& run : runs) {
        if (run.isEmbed()) {
            cursor.insertText(QString(QChar::ObjectReplacementCharacter), runFormatFor(run));
            continue;
        }
        qsizetype begin = 0;
        while (begin < run.text.size()) {
            const qsizetype lineBreak = run.text.indexOf(QLatin1Char('\n'), begin);
            const qsizetype end = lineBreak < 0 ? run.text.size() : lineBreak;
            if (end > begin)
                insertText(cursor, run.text.mid(begin, end - begin), formatFor(run));
            // Text without a further break leaves the cursor in mid-line, so the next run
            // continues on the same line.
            if (lineBreak < 0)
                break;
            cursor.setBlockFormat(lineFormatFor(run));
            // With "a\nb\n" and lineBreaks = 2, the first break makes linesDone 1 and opens a
            // line, the second makes it 2 and does not. That leaves two blocks, not a third empty
            // one that would come back from the export as an extra line.
            if (++linesDone < lineBreaks || lineBreaks < 0)
                cursor.insertBlock(nextLine, QTextCharFormat());
            begin = lineBreak + 1;
        }
    }
}

} // namespace

// Empty for attributes that are not an object, for a "list" that is not a string and for kinds
// outside the four below, so such lines are drawn without a list.
QString listKind(const DeltaJson& lineAttributes) {
    if (!lineAttributes.is_object())
        return {};
    const auto found = lineAttributes.find("list");
    if (found == lineAttributes.end() || !found->is_string())
        return {};
    const QString kind = qStringFromUtf8(found->get<std::string>());
    static const QStringList kKinds = {QStringLiteral("ordered"), QStringLiteral("bullet"),
                                       QStringLiteral("unchecked"), QStringLiteral("checked")};
    return kKinds.contains(kind) ? kind : QString();
}

DeltaJson attributesOf(const QTextFormat& format) {
    return parsed(format.stringProperty(AttributesProperty));
}

QTextCharFormat charFormatFor(const DeltaJson& attributes, const QTextCharFormat& run) {
    // Starts from a blank format and not from a copy of `run`, so the look of an attribute that
    // was just removed does not linger.
    QTextCharFormat format;
    if (run.hasProperty(EmbedProperty)) {
        format.setObjectType(kEmbedObjectType);
        format.setProperty(EmbedProperty, run.property(EmbedProperty));
    }
    if (run.hasProperty(RawCharacterProperty)) {
        format.setProperty(RawCharacterProperty, run.property(RawCharacterProperty));
        format.setForeground(Qt::gray);
    }
    if (run.hasProperty(OtherMembersProperty))
        format.setProperty(OtherMembersProperty, run.property(OtherMembersProperty));
    // Null attributes leave the property unset, while an empty object is stored as "{}", so the
    // two remain distinct on the way back.
    if (attributes.is_null() || !attributes.is_object())
        return format;
    format.setProperty(AttributesProperty, compact(attributes));
    if (isTrue(attributes, "bold"))
        format.setFontWeight(QFont::Bold);
    if (isTrue(attributes, "italic"))
        format.setFontItalic(true);
    if (isTrue(attributes, "underline"))
        format.setFontUnderline(true);
    if (isTrue(attributes, "strike"))
        format.setFontStrikeOut(true);
    // A link is underlined and coloured without touching the stored JSON, so no "underline" or
    // "color" is exported for it. An explicit "color" is applied later and wins over the link
    // colour.
    const auto link = attributes.find("link");
    if (link != attributes.end() && link->is_string()) {
        format.setAnchor(true);
        format.setAnchorHref(qStringFromUtf8(link->get<std::string>()));
        format.setFontUnderline(true);
        format.setForeground(kLinkColour);
    }
    if (const QColor colour = colourOf(attributes, "color"); colour.isValid())
        format.setForeground(colour);
    if (const QColor colour = colourOf(attributes, "background"); colour.isValid())
        format.setBackground(colour);
    return format;
}

QTextCharFormat typingFormat(const QTextCharFormat& format) {
    if (format.hasProperty(EmbedProperty))
        return charFormatFor(attributesOf(format));
    if (!format.hasProperty(RawCharacterProperty))
        return format;
    QTextCharFormat members;
    if (format.hasProperty(OtherMembersProperty))
        members.setProperty(OtherMembersProperty, format.property(OtherMembersProperty));
    return charFormatFor(attributesOf(format), members);
}

DeltaJson lineAttributes(const QTextBlock& block) {
    DeltaJson attributes = attributesOf(block.blockFormat());
    const auto stored = attributes.is_object() ? attributes.find("list") : attributes.end();
    // Without this test an unknown kind would look like a mismatch below, since the block is shown
    // in no list, and its "list" would be removed.
    const bool unknownList =
        attributes.is_object() && stored != attributes.end() && listKind(attributes).isEmpty();
    if (unknownList) // a list kind the editor cannot draw stays as it came
        return attributes;
    const QString shown = visualListKind(block);
    // When they differ, the display wins: a line stored as "bullet" whose block has left its list
    // loses the attribute, and one now shown in a numbered list becomes "ordered".
    if (shown == listKind(attributes))
        return attributes;
    return withAttribute(std::move(attributes), "list",
                         shown.isEmpty() ? DeltaJson() : DeltaJson(utf8FromQString(shown)));
}

void load(QTextDocument& target, const RichDocument& document) {
    const bool undo = target.isUndoRedoEnabled();
    // Filling the document is not an edit the user can undo; the former setting is restored at the
    // end, with empty stacks.
    target.setUndoRedoEnabled(false);
    target.clear();
    QTextCursor cursor(&target);
    cursor.beginEditBlock();
    QHash<QString, QTextCharFormat> formats;
    const auto formatFor = [&](const RichDocument::Run& run) -> const QTextCharFormat& {
        // Embeds never come through this cache, so attributes and other members identify a format.
        // The separator cannot occur inside either part, because JSON output escapes control
        // characters.
        const QString key =
            compactOrEmpty(run.attributes) + QChar(0x1F) + compactOrEmpty(run.otherMembers);
        auto found = formats.find(key);
        if (found == formats.end())
            found = formats.insert(key, runFormatFor(run));
        return *found;
    };
    // Relies on the document ending with a line break: the last break opens no line, so text after
    // it would land on the line that break had just ended.
    const int lineCount = static_cast<int>(document.plainText().count(QLatin1Char('\n')));
    insertRuns(cursor, document.runs(), formatFor, lineCount, QTextBlockFormat());
    regroupLists(target, 0, target.blockCount() - 1);
    cursor.endEditBlock();
    target.setUndoRedoEnabled(undo);
    target.clearUndoRedoStacks();
}

RichDocument exportDocument(const QTextDocument& source) {
    std::vector<RichDocument::Run> runs;
    QHash<QString, DeltaJson> cache;
    const auto cachedParse = [&](const QString& text) -> const DeltaJson& {
        auto found = cache.find(text);
        if (found == cache.end())
            found = cache.insert(text, parsed(text));
        return *found;
    };
    for (QTextBlock block = source.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            const DeltaJson& attributes = cachedParse(format.stringProperty(AttributesProperty));
            const DeltaJson& members = cachedParse(format.stringProperty(OtherMembersProperty));
            const QString text = fragment.text();
            if (format.hasProperty(EmbedProperty)) {
                const DeltaJson& embed = cachedParse(format.stringProperty(EmbedProperty));
                // Equal embeds side by side share one fragment, so each object character becomes a
                // run of its own. Any other character that took on the embed's format is exported
                // as text.
                for (const QChar c : text) {
                    if (c == QChar::ObjectReplacementCharacter && !embed.is_null())
                        runs.push_back({QString(c), attributes, embed, members});
                    else
                        runs.push_back({QString(c), attributes, nullptr, members});
                }
            } else if (format.hasProperty(RawCharacterProperty)) {
                runs.push_back({format.stringProperty(RawCharacterProperty).repeated(text.size()),
                                attributes, nullptr, members});
            } else {
                runs.push_back({text, attributes, nullptr, members});
            }
        }
        // Every block, the last included, ends in a break that carries the line's attributes, so
        // the export ends with a line break.
        runs.push_back({QStringLiteral("\n"), lineAttributes(block), nullptr,
                        cachedParse(block.blockFormat().stringProperty(OtherMembersProperty))});
    }
    return RichDocument::fromRuns(std::move(runs));
}

void insertFragment(QTextCursor& cursor, const std::vector<RichDocument::Run>& runs) {
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    // Taken after the removal, which may have merged several lines into one.
    const int firstBlock = cursor.blockNumber();
    // The line the piece ends in is the rest of the line it was put into, so it keeps that
    // line's format; the piece's own line breaks set the formats of the lines they end.
    const QTextBlockFormat landingLine = cursor.blockFormat();
    // Putting "x\ny" between "ab" and "cd" gives "abx" with the piece's line format, and "ycd"
    // with the landing line's.
    insertRuns(cursor, runs, runFormatFor, -1, landingLine);
    regroupLists(*cursor.document(), firstBlock, cursor.blockNumber());
    cursor.endEditBlock();
}

void setLineAttribute(QTextDocument& document, int firstBlock, int lastBlock,
                      const std::string& name, const DeltaJson& value) {
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (int number = firstBlock; number <= lastBlock; ++number) {
        const QTextBlock block = document.findBlockByNumber(number);
        if (!block.isValid())
            break;
        // Starts from lineAttributes and not the raw property, so a list changed by editing is
        // taken into account before the new value goes in.
        const DeltaJson attributes = withAttribute(lineAttributes(block), name, value);
        cursor.setPosition(block.position());
        cursor.setBlockFormat(blockFormatFor(attributes, block.blockFormat()));
    }
    regroupLists(document, firstBlock, lastBlock);
    cursor.endEditBlock();
}

void setInlineAttribute(QTextDocument& document, int start, int end, const std::string& name,
                        const DeltaJson& value) {
    struct Change {
        int from;
        int to;
        QTextCharFormat format;
    };
    // Changes are gathered first and applied afterwards, because setting a format can split or
    // merge the fragments being walked. The positions stay good, as formatting moves no text.
    std::vector<Change> changes;
    for (QTextBlock block = document.findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Clips each fragment to the range: for start 3 and end 8, fragments 0-5 and 5-10 give
            // the changes 3-5 and 5-8, each built from its own fragment's attributes.
            const int from = std::max(start, fragment.position());
            const int to = std::min(end, fragment.position() + fragment.length());
            if (from >= to)
                continue;
            const QTextCharFormat format = fragment.charFormat();
            changes.push_back(
                {from, to,
                 charFormatFor(withAttribute(attributesOf(format), name, value), format)});
        }
    }
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (const Change& change : changes) {
        cursor.setPosition(change.from);
        cursor.setPosition(change.to, QTextCursor::KeepAnchor);
        cursor.setCharFormat(change.format);
    }
    cursor.endEditBlock();
}

} // namespace text_bridge
