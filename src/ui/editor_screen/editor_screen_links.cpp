#include "content/entry_content.h"
#include "content/link_address.h"
#include "platform/console.h"
#include "platform/url_launcher.h"
#include "store/c_query.h"
#include "sync/journal_service.h"
#include "ui/brief_messages.h"
#include "ui/editor_screen/editor_screen.h"
#include "kit/screen_asker.h"
#include "ui/editor_screen/linked_entry_dialog.h"

#include <QPointer>
#include <QUrl>

QCoro::Task<> EditorScreen::_showAddLinkDialog() {
    LinkPrompt prompt;
    prompt.address = QStringLiteral("https://");
    const Selection selected = m_editor->selection();
    if (selected.isValid() && !selected.isCollapsed())
        prompt.title = m_editor->plainText(selected.start(), selected.end() - selected.start());
    prompt.accepts = [](const QString& title, const QString& address) {
        return !title.trimmed().isEmpty() && !links::insertedLinkAddress(address).isEmpty();
    };

    QPointer<EditorScreen> guard(this);
    QCoro::Task<std::optional<LinkAnswer>> asking = m_asker.askForLink(std::move(prompt));
    const std::optional<LinkAnswer> answer = co_await std::move(asking);
    if (!guard || guard->isClosed() || !answer)
        co_return;
    const QString title = answer->title.trimmed();
    const QString address = links::insertedLinkAddress(answer->address);
    if (title.isEmpty() || address.isEmpty())
        co_return;

    // The selection as it is now, not as it was when the dialog opened.
    const Selection now = m_editor->selection();
    const int start = std::max(now.start(), 0);
    const int length = now.isValid() ? now.end() - now.start() : 0;
    m_editor->replaceRange(start, length, title);
    m_editor->formatRange(start, static_cast<int>(title.size()), "link", utf8FromQString(address));
    const int after = start + static_cast<int>(title.size());
    m_editor->setSelection(after, after);
    m_briefMessages.showMessage(QStringLiteral("Link inserted!"), BriefTone::Plain,
                                BriefMessages::kDefaultDurationMs);
}

QCoro::Task<> EditorScreen::_handleLinkTap(std::optional<QString> address) {
    if (!address)
        co_return;
    const QString target = links::withoutDoubledHttps(*address);
    const std::optional<QString> entryId =
        links::linkedEntryId(target, m_journalService.server().serverBaseUrl);
    if (!entryId) {
        launchWebAddress(target);
        co_return;
    }

    QPointer<EditorScreen> guard(this);
    const QString sql =
        QStringLiteral("SELECT ENTRYCONTENT FROM JOURNAL_ENTRIES WHERE ENTRYID = ?");
    const QStringList params{*entryId};
    QList<TextRow> rows;
    try {
        QCoro::Task<QList<TextRow>> query = m_cQ.arrayQuery(sql, params);
        rows = co_await std::move(query);
    } catch (const std::exception& error) {
        console::printLine(QStringLiteral("Error loading linked entry: ") +
                           QString::fromUtf8(error.what()));
        co_return;
    }
    if (!guard || guard->isClosed())
        co_return;
    if (rows.isEmpty()) {
        m_briefMessages.showMessage(QStringLiteral("Linked entry no longer exists."),
                                    BriefTone::Plain, BriefMessages::kDefaultDurationMs);
        co_return;
    }
    openLinkedEntry(rows.first().value(0));
}

void EditorScreen::openLinkedEntry(const QString& content) {
    // The preview's own link handling goes straight to the browser; an entry link there is
    // opened as a web address rather than as another preview.
    auto* dialog = new LinkedEntryDialog(
        entry_content::loadForPreview(content),
        [launcher = &m_urlLauncher](const QString& address) { launcher->launch(QUrl(address)); },
        this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void EditorScreen::launchWebAddress(const QString& address) {
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || !m_urlLauncher.canLaunch(url))
        return;
    m_urlLauncher.launch(url);
}
