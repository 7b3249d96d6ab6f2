/*
 * Edits a rich document inside a QTextEdit, with text_bridge translating between Delta attributes
 * and the formats of Qt's blocks and characters. The QTextDocument is the working copy:
 * setRichDocument fills it and richDocument() exports it anew on each call. Inline commands change
 * the selected text or, with nothing selected, the format of what is typed next; list commands
 * work on whole lines. Listeners of formatStateChanged are expected to query the state again, as
 * the signal carries none. Mouse presses on links and check boxes, and bound clipboard keys, are
 * handled here before QTextEdit sees them.
 */
#include "ui/editor/rich_text_editor.h"

#include "content/link_address.h"
#include "ui/editor/embed_painter.h"
#include "ui/editor/text_document_bridge.h"

#include <QAbstractTextDocumentLayout>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QUrl>
#include <optional>

RichTextEditor::RichTextEditor(QWidget* parent)
    : QTextEdit(parent) {
    setAcceptRichText(false);
    setTabChangesFocus(false);
    // Leaving out ImhNoAutoUppercase lets input methods that offer it capitalise sentences.
    setInputMethodHints(inputMethodHints() & ~Qt::ImhNoAutoUppercase);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAccessibleName(QStringLiteral("Entry text"));
    // Without tracking, move events come only while a button is held, and mouseMoveEvent could not
    // change the cursor over links and check boxes.
    viewport()->setMouseTracking(true);
    m_linkOpener = [](const QString& address) { QDesktopServices::openUrl(QUrl(address)); };
    // The handler is registered with this document's layout, so new content is loaded into the
    // same QTextDocument instead of swapping in another.
    installEmbedPainter(*document());
    connect(this, &QTextEdit::currentCharFormatChanged, this,
            &RichTextEditor::keepTypingFormatPlain);
    connect(this, &QTextEdit::cursorPositionChanged, this, &RichTextEditor::formatStateChanged);
    connect(this, &QTextEdit::textChanged, this, &RichTextEditor::describePlaceholder);
    setRichDocument(RichDocument());
}

// A new cursor on the document stands at position 0 with no selection. The signal is sent
// explicitly because the cursor may have been at 0 already while the formats there changed.
void RichTextEditor::setRichDocument(const RichDocument& document) {
    text_bridge::load(*this->document(), document);
    setTextCursor(QTextCursor(this->document()));
    emit formatStateChanged();
}

void RichTextEditor::setPlaceholder(const QString& text) {
    setPlaceholderText(text);
    describePlaceholder();
}

// The placeholder serves as the accessible description only while the document is empty. This runs
// after every text change, and the comparison avoids setting the same description again on each
// keystroke.
void RichTextEditor::describePlaceholder() {
    const QString description = document()->isEmpty() ? placeholderText() : QString();
    if (accessibleDescription() != description)
        setAccessibleDescription(description);
}

RichDocument RichTextEditor::richDocument() const {
    return text_bridge::exportDocument(*document());
}

// The anchor comes first and the moving end second, so a selection made backwards from 8 to 3 is
// returned as 8, 3. setSelection takes its arguments in the same order.
RichTextEditor::Selection RichTextEditor::selection() const {
    const QTextCursor cursor = textCursor();
    return {cursor.anchor(), cursor.position()};
}

void RichTextEditor::setSelection(int base, int extent) {
    // characterCount includes the final paragraph separator, so the last valid cursor position is
    // one less: for "abc" the count is 4 and the last position 3.
    const int last = document()->characterCount() - 1;
    QTextCursor cursor(document());
    cursor.setPosition(std::clamp(base, 0, last));
    cursor.setPosition(std::clamp(extent, 0, last), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

QString RichTextEditor::plainText(int start, int length) const {
    return richDocument().plainText(start, length);
}

// Replaces a range with unformatted text and returns the position just after it. In "hello", start
// 1, length 3 and text "ey" select 1 to 4, leave "heyo" and return 3. A negative length counts as
// 0, which makes this a plain insertion, and positions outside the document are clamped.
int RichTextEditor::replaceRange(int start, int length, const QString& text) {
    const int last = document()->characterCount() - 1;
    QTextCursor cursor(document());
    cursor.setPosition(std::clamp(start, 0, last));
    cursor.setPosition(std::clamp(start + std::max(length, 0), 0, last), QTextCursor::KeepAnchor);
    cursor.insertText(text, QTextCharFormat());
    return cursor.position();
}

void RichTextEditor::formatRange(int start, int length, const std::string& name,
                                 const DeltaJson& value) {
    const int last = document()->characterCount() - 1;
    const int from = std::clamp(start, 0, last);
    // The end is clamped to lie between the start and the end of the text: with a last position of
    // 10, start 8 and length 5 cover 8 to 10.
    const int to = std::clamp(start + std::max(length, 0), from, last);
    text_bridge::setInlineAttribute(*document(), from, to, name, value);
    emit formatStateChanged();
}

// Tells whether the whole selection has the attribute, so a partly bold selection counts as not
// bold. An attribute that is null or false counts as absent. Without a selection the typing format
// decides.
bool RichTextEditor::selectionHas(const std::string& name) const {
    const QTextCursor cursor = textCursor();
    const auto has = [&](const QTextCharFormat& format) {
        const DeltaJson attributes = text_bridge::attributesOf(format);
        return attributes.is_object() && attributes.contains(name) && !attributes[name].is_null() &&
               attributes[name] != false;
    };
    if (!cursor.hasSelection())
        return has(currentCharFormat());
    const QTextBlock first = document()->findBlock(cursor.selectionStart());
    // A block that begins exactly where the selection ends is left out, as none of its text is
    // selected.
    for (QTextBlock block = first; block.isValid() && block.position() < cursor.selectionEnd();
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Skips fragments that only touch the selection: one covering 4 to 9 is outside a
            // selection from 9 to 12, because 4 + 5 <= 9. Lines without text have no fragments and
            // do not affect the answer.
            if (fragment.position() + fragment.length() <= cursor.selectionStart() ||
                fragment.position() >= cursor.selectionEnd())
                continue;
            if (!has(fragment.charFormat()))
                return false;
        }
    }
    return true;
}

// A null value takes the attribute away. Because selectionHas demands it throughout, a mixed
// selection is first made uniform, and only the next toggle removes it.
void RichTextEditor::toggleInline(const std::string& name) {
    const DeltaJson value = selectionHas(name) ? DeltaJson() : DeltaJson(true);
    const QTextCursor cursor = textCursor();
    if (cursor.hasSelection()) {
        formatRange(cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart(), name,
                    value);
        return;
    }
    const QTextCharFormat typing = currentCharFormat();
    // With no selection this changes only the format of the text typed next, not the text already
    // there.
    setCurrentCharFormat(text_bridge::charFormatFor(
        withAttribute(text_bridge::attributesOf(typing), name, value), typing));
    emit formatStateChanged();
}

// The alpha comes first, as in "#FFFF0000" for opaque red.
QString RichTextEditor::colourValue(const QColor& colour) {
    return colour.name(QColor::HexArgb).toUpper();
}

void RichTextEditor::setColour(const QColor& colour) {
    if (!colour.isValid())
        return;
    const DeltaJson value = utf8FromQString(colourValue(colour));
    const QTextCursor cursor = textCursor();
    if (cursor.hasSelection()) {
        formatRange(cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart(),
                    "color", value);
        return;
    }
    const QTextCharFormat typing = currentCharFormat();
    setCurrentCharFormat(text_bridge::charFormatFor(
        withAttribute(text_bridge::attributesOf(typing), "color", value), typing));
}

namespace {

// "check" stands for both states of a check list line, while the stored kind is either "checked"
// or "unchecked".
bool lineIs(const QTextBlock& block, const QString& kind) {
    const QString line = text_bridge::listKind(text_bridge::lineAttributes(block));
    if (kind == QLatin1String("check"))
        return line == QLatin1String("checked") || line == QLatin1String("unchecked");
    return line == kind;
}

} // namespace

bool RichTextEditor::currentLineIs(const QString& kind) const {
    return lineIs(textCursor().block(), kind);
}

// Removes the list only when every touched line already has this kind; otherwise the lines lacking
// it are given it. The line holding the selection's end counts even if the selection stops at its
// very start.
void RichTextEditor::toggleList(const QString& kind) {
    const QTextCursor cursor = textCursor();
    const int first = document()->findBlock(cursor.selectionStart()).blockNumber();
    const int last = document()->findBlock(cursor.selectionEnd()).blockNumber();
    bool all = true;
    for (int number = first; number <= last && all; ++number)
        all = lineIs(document()->findBlockByNumber(number), kind);
    if (all) {
        text_bridge::setLineAttribute(*document(), first, last, "list", nullptr);
    } else {
        for (int number = first; number <= last; ++number) {
            const QTextBlock block = document()->findBlockByNumber(number);
            if (lineIs(block, kind))
                continue; // a ticked line stays ticked when the check list is applied around it
            const QString value =
                kind == QLatin1String("check") ? QStringLiteral("unchecked") : kind;
            text_bridge::setLineAttribute(*document(), number, number, "list",
                                          utf8FromQString(value));
        }
    }
    emit formatStateChanged();
}

// Flips a check list line between its two states; a line of any other kind is left alone.
void RichTextEditor::toggleCheck(int blockNumber) {
    const QTextBlock block = document()->findBlockByNumber(blockNumber);
    const QString kind = text_bridge::listKind(text_bridge::lineAttributes(block));
    if (kind == QLatin1String("checked"))
        text_bridge::setLineAttribute(*document(), blockNumber, blockNumber, "list", "unchecked");
    else if (kind == QLatin1String("unchecked"))
        text_bridge::setLineAttribute(*document(), blockNumber, blockNumber, "list", "checked");
}

// These replace the editor's handling of Ctrl+X, Ctrl+C and Ctrl+V only. The context menu calls
// cut(), copy() and paste() directly and does not go through them.
void RichTextEditor::setClipboardBindings(Action cut, Action copy, Action paste) {
    m_cut = std::move(cut);
    m_copy = std::move(copy);
    m_paste = std::move(paste);
}

void RichTextEditor::keyPressEvent(QKeyEvent* event) {
    // Other flags, such as the one for the numeric keypad, are masked out so that the exact
    // comparisons with Ctrl below still hold.
    const Qt::KeyboardModifiers modifiers =
        event->modifiers() &
        (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    // Tab is text here; Ctrl+Tab and Ctrl+Shift+Tab move the focus on and back, as in other
    // editors. QTextEdit keeps the focus in an editable view, so the widget's own step is used.
    const bool tabKey = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (tabKey && (modifiers & ~Qt::ShiftModifier) == Qt::ControlModifier) {
        event->accept();
        // Shift+Tab usually arrives as Key_Backtab, but may come as Key_Tab with Shift; both move
        // the focus back.
        QWidget::focusNextPrevChild(event->key() == Qt::Key_Tab &&
                                    !(modifiers & Qt::ShiftModifier));
        return;
    }
    if (modifiers == Qt::ControlModifier) {
        const Action* binding = event->key() == Qt::Key_C   ? &m_copy
                                : event->key() == Qt::Key_X ? &m_cut
                                : event->key() == Qt::Key_V ? &m_paste
                                                            : nullptr;
        // An empty binding falls through to QTextEdit, which then does its standard cut, copy or
        // paste.
        if (binding && *binding) {
            event->accept();
            (*binding)();
            return;
        }
    }
    QTextEdit::keyPressEvent(event);
}

QString RichTextEditor::linkAt(const QPoint& viewportPosition) const {
    return anchorAt(viewportPosition);
}

// Returns the number of the check list line whose marker is at this point, or -1. The layout works
// in document coordinates, so the scroll offsets are added: with the view scrolled down by 200, a
// click at y 30 is looked up at y 230.
int RichTextEditor::checkBoxBlockAt(const QPoint& viewportPosition) const {
    const QPointF documentPosition(viewportPosition.x() + horizontalScrollBar()->value(),
                                   viewportPosition.y() + verticalScrollBar()->value());
    const QTextBlock block = document()->documentLayout()->blockWithMarkerAt(documentPosition);
    if (!block.isValid() || !lineIs(block, QStringLiteral("check")))
        return -1;
    return block.blockNumber();
}

// Tries a link first, then a check box, and leaves the rest to QTextEdit. A read-only view opens
// links on a plain click through m_linkOpener; while editing, a click has to place the cursor, so
// Ctrl or Meta is needed and the address goes to m_linkHandler.
void RichTextEditor::mousePressEvent(QMouseEvent* event) {
    // Clears a mark left by an earlier press whose release never arrived, so that it cannot
    // swallow the release belonging to this one.
    m_swallowRelease = false;
    if (event->button() == Qt::LeftButton) {
        const QPoint position = event->position().toPoint();
        const QString link = linkAt(position);
        const bool followKey = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
        if (!link.isEmpty() && (isReadOnly() || followKey)) {
            const QString address = links::activationAddress(link);
            if (isReadOnly()) {
                if (m_linkOpener)
                    m_linkOpener(address);
            } else if (m_linkHandler) {
                m_linkHandler(address);
            }
            // The press is consumed even when no handler is set, so its release must be kept from
            // QTextEdit too.
            m_swallowRelease = true;
            event->accept();
            return;
        }
        if (!isReadOnly()) {
            if (const int block = checkBoxBlockAt(position); block >= 0) {
                toggleCheck(block);
                m_swallowRelease = true;
                event->accept();
                return;
            }
        }
    }
    QTextEdit::mousePressEvent(event);
}

// QTextEdit did not see the press that was handled here, so it must not get the release alone.
void RichTextEditor::mouseReleaseEvent(QMouseEvent* event) {
    if (m_swallowRelease) {
        m_swallowRelease = false;
        event->accept();
        return;
    }
    QTextEdit::mouseReleaseEvent(event);
}

void RichTextEditor::mouseMoveEvent(QMouseEvent* event) {
    // The base class goes first, so that the cursor shape chosen below is the one that stays.
    QTextEdit::mouseMoveEvent(event);
    const QPoint position = event->position().toPoint();
    const bool overLink =
        !linkAt(position).isEmpty() && (isReadOnly() || event->modifiers() & Qt::ControlModifier);
    const bool overBox = !isReadOnly() && checkBoxBlockAt(position) >= 0;
    viewport()->setCursor(overLink || overBox ? Qt::PointingHandCursor
                          : isReadOnly()      ? Qt::ArrowCursor
                                              : Qt::IBeamCursor);
}

// Offers only what applies now: Cut needs a selection and an editable view, Copy a selection,
// Paste an editable view. The choice is made once, so a menu has to be built anew for each
// opening.
QMenu* RichTextEditor::createContextMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    const Selection current = selection();
    const bool selected = current.isValid() && !current.isCollapsed();
    if (selected && !isReadOnly())
        menu->addAction(QStringLiteral("Cut"), this, [this] { cut(); });
    if (selected) {
        menu->addAction(QStringLiteral("Copy"), this, [this] {
            // The signal follows the copy, so a listener finds the clipboard already filled.
            copy();
            emit copiedFromMenu();
        });
    }
    if (!isReadOnly())
        menu->addAction(QStringLiteral("Paste"), this, [this] { paste(); });
    menu->addAction(QStringLiteral("Select all"), this, [this] { selectAll(); });
    return menu;
}

void RichTextEditor::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createContextMenu(this);
    // popup() returns at once, so the menu has to delete itself when it closes; otherwise each one
    // would stay with the editor as its parent.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

namespace {

// The piece of a document that the editor's own copy put on the clipboard, or nothing when the
// data holds none or it does not read as a list of insert operations.
std::optional<std::vector<RichDocument::Run>> copiedPiece(const QMimeData& source) {
    if (!source.hasFormat(RichTextEditor::kDeltaMimeType))
        return std::nullopt;
    const QByteArray bytes = source.data(RichTextEditor::kDeltaMimeType);
    // Parsing with exceptions off reports bad JSON as a discarded value, so only DeltaError from
    // the next step needs catching.
    const DeltaJson delta = DeltaJson::parse(bytes.begin(), bytes.end(), nullptr, false);
    try {
        std::vector<RichDocument::Run> runs = RichDocument::runsFromDelta(delta);
        if (runs.empty())
            return std::nullopt;
        return runs;
    } catch (const DeltaError&) {
        // An unreadable piece is treated like a missing one, which lets insertFromMimeData fall
        // back to the plain text.
        return std::nullopt;
    }
}

} // namespace

// Must accept the same formats that insertFromMimeData can use, since QTextEdit asks here whether
// a paste or drop is possible.
bool RichTextEditor::canInsertFromMimeData(const QMimeData* source) const {
    return source->hasText() || source->hasFormat(kDeltaMimeType);
}

void RichTextEditor::insertFromMimeData(const QMimeData* source) {
    // The editor's own Delta comes back whole; from anywhere else only the plain text is taken,
    // so markup from other programs is never interpreted.
    QTextCursor cursor = textCursor();
    if (const auto piece = copiedPiece(*source)) {
        text_bridge::insertFragment(cursor, *piece);
    } else if (source->hasText()) {
        cursor.insertText(source->text());
    } else {
        return;
    }
    // textCursor() returned a copy, so the view's own cursor moves behind the inserted content
    // only when this one is handed back.
    setTextCursor(cursor);
    ensureCursorVisible();
}

// Puts the selection on the clipboard twice: as plain text for other programs and as Delta, from
// which copiedPiece restores the formatting. Both come from one export and the same range, so they
// match. The caller takes ownership of the returned object.
QMimeData* RichTextEditor::createMimeDataFromSelection() const {
    const QTextCursor cursor = textCursor();
    const int start = cursor.selectionStart();
    const int length = cursor.selectionEnd() - start;
    const RichDocument document = richDocument();
    QString text = document.plainText(start, length);
    // Other programs could make nothing of the character that stands for an embedded object; the
    // Delta is built from the document itself and is not affected.
    text.remove(QChar::ObjectReplacementCharacter);
    auto* data = new QMimeData;
    data->setText(text);
    // The replace handler turns invalid UTF-8 into the replacement character, where dump would by
    // default throw.
    data->setData(
        kDeltaMimeType,
        QByteArray::fromStdString(RichDocument::deltaOf(document.slice(start, length))
                                      .dump(-1, ' ', false, DeltaJson::error_handler_t::replace)));
    return data;
}

void RichTextEditor::keepTypingFormatPlain() {
    // Text typed next to an embed or a stand-in character must not become one. With a selection
    // setCurrentCharFormat would restyle the selected text itself, so it is left alone then.
    if (textCursor().hasSelection()) {
        emit formatStateChanged();
        return;
    }
    const QTextCharFormat format = currentCharFormat();
    const QTextCharFormat plain = text_bridge::typingFormat(format);
    // Setting the format can raise the signal that calls this method again. The comparison ends
    // that loop, provided typingFormat returns an already plain format unchanged.
    if (plain != format)
        setCurrentCharFormat(plain);
    emit formatStateChanged();
}
