// The drill-down through linked entries: an anchor's children, and the way back up the trail.
#include "home/child_links.h"
#include "home/home_controller.h"
#include "platform/console.h"
#include "store/c_query.h"

QCoro::Task<> HomeController::_loadChildLinks(HomeEntry entry) {
    if (m_tasks.isClosed())
        co_return;
    const Guard self(this);
    m_isLoading = true;
    m_breadcrumbTrail.append(entry);
    emit changed();

    const ChildLinks links = childlinks::findChildLinks(entry.content, entryLinkPrefix());
    if (links.ids.isEmpty()) {
        m_entries.clear();
        m_isLoading = false;
        emit entriesReplaced();
        emit changed();
        co_return;
    }

    const ComposedQuery query = homequery::composeChildLinksQuery(links.ids);
    QList<TextRow> rows;
    try {
        auto loading = m_services.cQ.arrayQuery(query.sql, query.params);
        rows = co_await loading;
    } catch (const std::exception& error) {
        console::printLine(QStringLiteral("Error loading linked entries: ") +
                           QString::fromUtf8(error.what()));
        if (alive(self)) {
            m_isLoading = false; // the previous list stays, the trail keeps the new anchor
            emit changed();
        }
        co_return;
    }
    if (!alive(self))
        co_return;
    QList<HomeEntry> children;
    children.reserve(rows.size());
    for (const TextRow& row : std::as_const(rows)) {
        HomeEntry child = homeEntryFromRow(row);
        child.breadcrumbName = links.names.value(child.id);
        children.append(std::move(child));
    }
    m_entries = std::move(children);
    m_isLoading = false;
    emit entriesReplaced();
    emit changed();
}

QCoro::Task<> HomeController::_jumpToBreadcrumb(int index) {
    if (index < 0) {
        // The list load empties the trail: the day list returns.
        co_await _loadEntriesForDate(dayForReload());
        co_return;
    }
    if (index >= m_breadcrumbTrail.size())
        co_return;
    const HomeEntry item = m_breadcrumbTrail.at(index);
    m_breadcrumbTrail.resize(index);
    emit changed();
    co_await _loadChildLinks(item);
}

bool HomeController::goBackOneLevel() {
    if (m_breadcrumbTrail.isEmpty())
        return false;
    m_tasks.start(_jumpToBreadcrumb(static_cast<int>(m_breadcrumbTrail.size()) - 2));
    return true;
}
