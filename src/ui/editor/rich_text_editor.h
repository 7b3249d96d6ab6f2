#pragma once

#include "content/rich_document.h"

#include <QTextEdit>
#include <functional>

class QMenu;

// The editable view of an entry's rich text. The QTextDocument underneath is built from a
// RichDocument and read back into one; every format change goes through the run attributes, so
// what is saved is always what the editor holds.
class RichTextEditor : public QTextEdit {
    Q_OBJECT
public:
    // Two ends of the selection, as the cursor has them (base = anchor, extent = position).
    struct Selection {
        int base = -1;
        int extent = -1;
        int start() const { return std::min(base, extent); }
        int end() const { return std::max(base, extent); }
        bool isValid() const { return base >= 0 && extent >= 0; }
        bool isCollapsed() const { return base == extent; }
    };

    // What the editor's own copy, cut and drag carry beside the plain text: the Delta of the
    // selection, so that its own paste and drop bring back formatting, links and embeds.
    static inline const QString kDeltaMimeType = QStringLiteral("application/x-jotvale-delta+json");

    using LinkHandler = std::function<void(const QString& address)>;
    using Action = std::function<void()>;

    explicit RichTextEditor(QWidget* parent = nullptr);

    void setRichDocument(const RichDocument& document);
    // The grey hint shown while the text is empty; assistive tools read it as the description then.
    void setPlaceholder(const QString& text);
    RichDocument richDocument() const;

    Selection selection() const;
    void setSelection(int base, int extent);
    // Text of the range as the document holds it (embeds as U+FFFC).
    QString plainText(int start, int length) const;
    // Replaces the range with unformatted text; gives the position just after it (CR LF becomes
    // one line break, so this can be less than start plus the text's length).
    int replaceRange(int start, int length, const QString& text);
    // Sets (null removes) an inline attribute on the range; line breaks keep theirs.
    void formatRange(int start, int length, const std::string& name, const DeltaJson& value);

    // Toolbar operations on the selection, or on the typing format / current line when the
    // selection is collapsed.
    bool selectionHas(const std::string& name) const;
    void toggleInline(const std::string& name);
    void setColour(const QColor& colour);
    // "ordered", "bullet" or "check"; all selected lines of that kind lose it, else all get it.
    void toggleList(const QString& kind);
    bool currentLineIs(const QString& kind) const;
    // Switches a check-list line between "unchecked" and "checked".
    void toggleCheck(int blockNumber);

    // Ctrl (or the system key) + click on linked text in the editable view; in a read-only view
    // a plain click goes to the opener, which by default is the desktop's URL handler.
    void setLinkHandler(LinkHandler handler) { m_linkHandler = std::move(handler); }
    void setLinkOpener(LinkHandler opener) { m_linkOpener = std::move(opener); }
    // Ctrl+C, Ctrl+X and Ctrl+V (Control alone) call these instead of the built-in clipboard.
    void setClipboardBindings(Action cut, Action copy, Action paste);

    // The text's context menu: Cut and Copy with a selection, then Paste and Select all.
    QMenu* createContextMenu(QWidget* parent);

    // "#AARRGGBB", upper case, as colours are stored.
    static QString colourValue(const QColor& colour);

signals:
    // Copy from the context menu finished (the screen confirms it).
    void copiedFromMenu();
    void formatStateChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    QString linkAt(const QPoint& viewportPosition) const;
    int checkBoxBlockAt(const QPoint& viewportPosition) const;
    void keepTypingFormatPlain();
    void describePlaceholder();

    LinkHandler m_linkHandler;
    LinkHandler m_linkOpener;
    Action m_cut;
    Action m_copy;
    Action m_paste;
    bool m_swallowRelease = false;
};
