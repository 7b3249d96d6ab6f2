// The drill-down through linked entries: an anchor's children, and the way back up the trail.
#include "home/home_trail.h"

#include "content/link_address.h"
#include "home/child_links.h"
#include "home/home_filters.h"
#include "home/home_list.h"
#include "kit/task_set.h"
#include "platform/console.h"
#include "store/c_query.h"

// Each time the list reports that a day list is loading, the trail is emptied, so loading the day
// list is all it takes to leave the drill-down.
HomeTrail::HomeTrail(HomeServices services, HomeList& list, TaskSet& tasks, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_list(list)
    , m_tasks(tasks) {
    // Silently: the load that ends the drill-down announces its own change.
    connect(&m_list, &HomeList::dayListLoading, this, [this] { m_breadcrumbTrail.clear(); });
}

// The guard turns null when the trail is destroyed, so it is tested before m_tasks is reached
// through it.
bool HomeTrail::alive(const Guard& self) {
    return self && !self->m_tasks.isClosed();
}

QCoro::Task<> HomeTrail::_loadChildLinks(HomeEntry entry) {
    if (m_tasks.isClosed())
        co_return;
    const Guard self(this);
    m_list.markLoading();
    // The anchor joins the trail before its links are looked up, so an entry without links still
    // becomes the last item, above an empty list.
    m_breadcrumbTrail.append(entry);
    emit changed();

    const QString linkPrefix = links::entryLinkPrefix(m_services.serverBaseUrl);
    const ChildLinks links = childlinks::findChildLinks(entry.content, linkPrefix);
    if (links.ids.isEmpty()) {
        m_list.replaceEntries({});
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
        if (alive(self))
            m_list.endLoadingUnchanged(); // the previous list stays, the trail keeps the new anchor
        co_return;
    }
    if (!alive(self))
        co_return;
    QList<HomeEntry> children;
    children.reserve(rows.size());
    for (const TextRow& row : std::as_const(rows)) {
        HomeEntry child = homeEntryFromRow(row);
        // The name comes from the anchor's links, not from the child's row; an id without a name
        // there gets the default value.
        child.breadcrumbName = links.names.value(child.id);
        children.append(std::move(child));
    }
    m_list.replaceEntries(std::move(children));
}

QCoro::Task<> HomeTrail::_jumpToBreadcrumb(int index) {
    if (index < 0) {
        // The list load empties the trail: the day list returns.
        co_await m_list._loadEntriesForDate(m_list.dayForReload());
        co_return;
    }
    if (index >= m_breadcrumbTrail.size())
        co_return;
    // Copied first because the resize drops this item and _loadChildLinks appends it again. With
    // the trail A, B, C and index 1, the resize leaves A and the load makes it A, B.
    const HomeEntry item = m_breadcrumbTrail.at(index);
    m_breadcrumbTrail.resize(index);
    emit changed();
    co_await _loadChildLinks(item);
}

bool HomeTrail::goBackOneLevel() {
    if (m_breadcrumbTrail.isEmpty())
        return false;
    // The last item is the anchor now showing, so its parent sits at size - 2. Three items give 1,
    // the second anchor; a single item gives -1, which returns to the day list.
    m_tasks.start(_jumpToBreadcrumb(static_cast<int>(m_breadcrumbTrail.size()) - 2));
    return true;
}
