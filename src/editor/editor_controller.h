#pragma once

#include "content/rich_document.h"
#include "kit/task_set.h"
#include "store/entry_type.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class CQuery;
class EditorInteractions;
class JournalService;
class ScreenAsker;
class UrlLauncher;

// What the opener hands the editor; fixed while it is open.
struct EditorParameters {
    std::optional<QString> entryId; // absent for a new entry
    std::optional<QString> content; // the stored ENTRYCONTENT
    QString date;                   // shown under the title and saved unchanged
    EntryType entryType = EntryType::Journal;
    std::optional<QString> assignedTo;
};

// What the editor's logic works with; all outlive the controller.
struct EditorServices {
    JournalService& journalService; // saves, and knows the server address entry links point to
    CQuery& cQ;
    UrlLauncher& urlLauncher;
};

// The editor screen without its widgets: saving the entry, inserting a link through the Insert
// Link prompt and following a tapped link (another entry's preview, or the desktop's program for
// the address). The text itself lives in the screen's editor; the screen hands the document over
// when it saves. Emits changed() when the saving state changes. Once close() is called (or the
// controller is destroyed) no running operation touches the screen any more.
class EditorController : public QObject {
    Q_OBJECT
public:
    EditorController(EditorParameters parameters, EditorServices services, ScreenAsker& asker,
                     EditorInteractions& interactions, QObject* parent = nullptr);
    ~EditorController() override;

    static QString titleFor(bool newEntry, EntryType entryType);
    QString title() const;
    const EditorParameters& parameters() const { return m_parameters; }
    // The stored content as the editor opens it, and the share field's first text.
    RichDocument initialDocument() const;
    QString initialShareText() const;

    bool isSaving() const { return m_saving; }
    // The screen was closed. It may still exist for a moment, so work that finishes in between
    // checks this before it touches the screen or navigates.
    bool isClosed() const { return m_tasks.isClosed(); }
    // The background work of this screen; tests await its idle().
    TaskSet& tasks() { return m_tasks; }
    void close();

    // Stores `document` with the share text (trimmed) through the journal service and closes the
    // screen with true. An empty document, or a press while a save runs, does nothing; a failure
    // keeps the screen open and says "Error saving entry.".
    QCoro::Task<> save(RichDocument document, QString shareWith);
    // Asks for a link's text (starting as `selectedText`) and address, and puts it in the text.
    QCoro::Task<> insertLink(QString selectedText);
    // An entry link opens a read-only preview of that entry; any other address goes to the URL
    // launcher when it has a program for it.
    QCoro::Task<> followLink(std::optional<QString> address);
    // A link tapped inside the preview goes straight to the launcher, entry links included.
    void openFromPreview(const QString& address);

signals:
    void changed();

private:
    using Guard = QPointer<EditorController>;
    // The controller still exists and its screen still shows.
    static bool alive(const Guard& self) { return self && !self->m_tasks.isClosed(); }

    void setSaving(bool saving);
    void launchWebAddress(const QString& address);
    QCoro::Task<> showLinkedEntry(QString entryId);

    const EditorParameters m_parameters;
    EditorServices m_services;
    ScreenAsker& m_asker;
    EditorInteractions& m_interactions;
    TaskSet m_tasks;
    bool m_saving = false;
};
