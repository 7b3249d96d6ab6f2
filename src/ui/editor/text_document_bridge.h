#pragma once

#include "content/rich_document.h"

#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

// Moves a RichDocument into a QTextDocument and back without losing anything. Each run's
// attributes ride along as JSON text in a format property, so attributes the editor does not
// draw still come back; the visible formatting is derived from them. A line's attributes ride on
// its block format. Characters that QTextDocument would turn into paragraph breaks ("\r" and the
// like) are shown as a stand-in symbol that remembers the character.
namespace text_bridge {

enum Property {
    AttributesProperty = QTextFormat::UserProperty + 1, // QString: the run's or line's JSON
    EmbedProperty,                                      // QString: the embed's JSON
    RawCharacterProperty,                               // QString: the character stood in for
    OtherMembersProperty, // QString: the operation's members beside "insert" and "attributes"
};
constexpr int kEmbedObjectType = QTextFormat::UserObject + 1;

void load(QTextDocument& target, const RichDocument& document);
RichDocument exportDocument(const QTextDocument& source);
// Puts a piece of a document (runs that need not end with a line break) in place of the
// cursor's selection, as one undo step, and leaves the cursor after it. Each line break of the
// piece ends its line with the piece's line attributes; the line the piece ends in keeps its own.
void insertFragment(QTextCursor& cursor, const std::vector<RichDocument::Run>& runs);

DeltaJson attributesOf(const QTextFormat& format);
// The format of a run with these attributes; the kind of run (text, embed, stand-in) and the
// operation's other members are kept from `run`.
QTextCharFormat charFormatFor(const DeltaJson& attributes, const QTextCharFormat& run = {});
// A text format without embed or stand-in properties, for newly typed text (which takes neither
// an embed's attributes nor its other members).
QTextCharFormat typingFormat(const QTextCharFormat& format);

// The line's attributes, with "list" made to agree with the list the block is shown in.
DeltaJson lineAttributes(const QTextBlock& block);
// Gives the lines from `first` to `last` these attributes' list marks and regroups the lists
// around them; `attributesFor` returns the new attributes of a line.
void setLineAttribute(QTextDocument& document, int firstBlock, int lastBlock,
                      const std::string& name, const DeltaJson& value);
// Sets (or, with null, removes) an inline attribute on [start, end), skipping line breaks.
void setInlineAttribute(QTextDocument& document, int start, int end, const std::string& name,
                        const DeltaJson& value);

// "ordered", "bullet", "unchecked", "checked", or empty.
QString listKind(const DeltaJson& lineAttributes);

} // namespace text_bridge
