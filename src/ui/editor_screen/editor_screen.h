#pragma once

#include "editor/editor_controller.h"
#include "editor/editor_interactions.h"
#include "ui/editor/rich_text_editor.h"

#include <QCoroTask>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

class BriefMessages;
class Clipboard;
class CQuery;
class FormattingToolbar;
class JournalService;
class Navigator;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class ScreenAsker;
class UrlLauncher;

// What the opener hands the editor; fixed while it is open.
using EditorScreenParameters = EditorParameters;

// The services the editor works with. The asker may be left out; the screen then asks with its
// own dialogs.
struct EditorScreenServices {
    JournalService& journalService;
    CQuery& cQ;
    Navigator& navigator;
    BriefMessages& briefMessages;
    UrlLauncher& urlLauncher;
    Clipboard& clipboard;
    ScreenAsker* asker = nullptr;
};

// The full-window editor of one journal note or task. The opener pushes it on the navigator and
// receives true after a save, or no result after Cancel. Saving and links are the controller's
// work; the screen draws, edits the text and answers the controller's interactions.
class EditorScreen : public QWidget, private EditorInteractions {
    Q_OBJECT
public:
    using Selection = RichTextEditor::Selection;

    static inline const QString kPlaceholder = QStringLiteral(
        "Write your note here... Hint: Use the toolbar above to format your text after you typed "
        "it.");

    EditorScreen(EditorScreenParameters parameters, EditorScreenServices services,
                 QWidget* parent = nullptr);
    ~EditorScreen() override;

    static QString titleFor(bool newEntry, EntryType entryType) {
        return EditorController::titleFor(newEntry, entryType);
    }
    QString title() const { return m_controller->title(); }
    const EditorScreenParameters& parameters() const { return m_controller->parameters(); }
    bool isSaving() const { return m_controller->isSaving(); }
    // Closed by the navigator. The screen is deleted only later, so work that finishes in between
    // checks this before it touches the screen or navigates.
    bool isClosed() const { return m_controller->isClosed(); }
    EditorController& controller() const { return *m_controller; }

    RichTextEditor& editor() const { return *m_editor; }
    FormattingToolbar& toolbar() const { return *m_toolbar; }
    QLineEdit& shareField() const { return *m_shareField; }
    QPushButton& saveButton() const { return *m_saveButton; }
    QPushButton& cancelButton() const { return *m_cancelButton; }
    QToolButton& linkButton() const { return *m_linkButton; }

    // Shows `text` as the document, unformatted (CR LF and CR read as line breaks).
    void _fallbackToPlainText(const QString& text);
    // Save: the controller stores the document with the share field's text and closes with true.
    QCoro::Task<> _saveEntry();

    // Puts a link on the selection (or at the cursor) through the Insert Link dialog.
    QCoro::Task<> _showAddLinkDialog();
    // Follows a tapped link (see EditorController::followLink).
    QCoro::Task<> _handleLinkTap(std::optional<QString> address);

    // Plain-text clipboard work on `selection`, or on the editor's when none is given.
    void _safeCopyToClipboard(std::optional<Selection> selection = std::nullopt);
    void _safeCutToClipboard(std::optional<Selection> selection = std::nullopt);
    void _safePasteFromClipboard(std::optional<Selection> selection = std::nullopt);

protected:
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void buildLayout();
    void paintLinkIcon();
    void loadContent();
    // Redraws what depends on the controller's state.
    void showState();

    // EditorInteractions
    void insertLink(const QString& title, const QString& address) override;
    void showLinkedEntry(const RichDocument& document) override;
    void closeSaved() override;

    Navigator& m_navigator;
    BriefMessages& m_briefMessages;
    std::unique_ptr<ScreenAsker> m_ownAsker;
    Clipboard& m_clipboard;
    ScreenAsker& m_asker;
    std::unique_ptr<EditorController> m_controller;

    RichTextEditor* m_editor = nullptr;
    FormattingToolbar* m_toolbar = nullptr;
    QLineEdit* m_shareField = nullptr;
    QStackedWidget* m_saveSlot = nullptr;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QToolButton* m_linkButton = nullptr;
};
