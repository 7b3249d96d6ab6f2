#pragma once

#include "store/entry_type.h"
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
struct EditorScreenParameters {
    std::optional<QString> entryId; // absent for a new entry
    std::optional<QString> content; // the stored ENTRYCONTENT
    QString date;                   // shown under the title and saved unchanged
    EntryType entryType = EntryType::Journal;
    std::optional<QString> assignedTo;
};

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
// receives true after a save, or no result after Cancel.
class EditorScreen : public QWidget {
    Q_OBJECT
public:
    using Selection = RichTextEditor::Selection;

    static inline const QString kPlaceholder = QStringLiteral(
        "Write your note here... Hint: Use the toolbar above to format your text after you typed "
        "it.");

    EditorScreen(EditorScreenParameters parameters, EditorScreenServices services,
                 QWidget* parent = nullptr);
    ~EditorScreen() override;

    static QString titleFor(bool newEntry, EntryType entryType);
    QString title() const;
    const EditorScreenParameters& parameters() const { return m_parameters; }
    bool isSaving() const { return m_saving; }
    // Closed by the navigator. The screen is deleted only later, so work that finishes in between
    // checks this before it touches the screen or navigates.
    bool isClosed() const { return m_closed; }

    RichTextEditor& editor() const { return *m_editor; }
    FormattingToolbar& toolbar() const { return *m_toolbar; }
    QLineEdit& shareField() const { return *m_shareField; }
    QPushButton& saveButton() const { return *m_saveButton; }
    QPushButton& cancelButton() const { return *m_cancelButton; }
    QToolButton& linkButton() const { return *m_linkButton; }

    // Shows `text` as the document, unformatted (CR LF and CR read as line breaks).
    void _fallbackToPlainText(const QString& text);
    // Save: stores the document through the journal service and closes with true.
    QCoro::Task<> _saveEntry();

    // Puts a link on the selection (or at the cursor) through the Insert Link dialog.
    QCoro::Task<> _showAddLinkDialog();
    // An entry link opens a read-only preview of that entry; any other address goes to the URL
    // launcher.
    QCoro::Task<> _handleLinkTap(std::optional<QString> address);

    // Plain-text clipboard work on `selection`, or on the editor's when none is given.
    void _safeCopyToClipboard(std::optional<Selection> selection = std::nullopt);
    void _safeCutToClipboard(std::optional<Selection> selection = std::nullopt);
    void _safePasteFromClipboard(std::optional<Selection> selection = std::nullopt);

protected:
    void changeEvent(QEvent* event) override;

private:
    void buildLayout();
    void paintLinkIcon();
    void loadContent();
    void setSaving(bool saving);
    void openLinkedEntry(const QString& content);
    void launchWebAddress(const QString& address);

    const EditorScreenParameters m_parameters;
    JournalService& m_journalService;
    CQuery& m_cQ;
    Navigator& m_navigator;
    BriefMessages& m_briefMessages;
    std::unique_ptr<ScreenAsker> m_ownAsker;
    UrlLauncher& m_urlLauncher;
    Clipboard& m_clipboard;
    ScreenAsker& m_asker;

    bool m_saving = false;
    bool m_closed = false;
    RichTextEditor* m_editor = nullptr;
    FormattingToolbar* m_toolbar = nullptr;
    QLineEdit* m_shareField = nullptr;
    QStackedWidget* m_saveSlot = nullptr;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QToolButton* m_linkButton = nullptr;
};
