#include "home/entry_rows.h"

#include "home/entry_card_rules.h"

#include <algorithm>
#include <cstdlib>

namespace {

const HomeEntry& notRead() {
    static const HomeEntry entry;
    return entry;
}

} // namespace

EntryRows::EntryRows(QList<HomeEntry> entries)
    : m_size(static_cast<int>(entries.size())) {
    for (int page = 0; pageStart(page) < m_size; ++page)
        m_pages.insert(page, entries.mid(pageStart(page), kPageSize));
}

EntryRows::EntryRows(Keys keys)
    : m_size(static_cast<int>(keys.rowIds.size()))
    , m_keys(std::move(keys)) {}

int EntryRows::pageEnd(int page) const {
    return std::min(m_size, pageStart(page) + kPageSize);
}

const HomeEntry& EntryRows::at(int row) const {
    const auto page = m_pages.constFind(pageOf(row));
    if (page == m_pages.constEnd() || row < 0)
        return notRead();
    return page->at(row - pageStart(page.key()));
}

bool EntryRows::isLoaded(int row) const {
    return row >= 0 && row < m_size && m_pages.contains(pageOf(row));
}

bool EntryRows::hasAssignee(int row) const {
    if (m_keys.rowIds.empty())
        return isLoaded(row) && cardrules::hasAssignee(at(row));
    return row >= 0 && row < m_size && m_keys.withAssignee[static_cast<size_t>(row)];
}

bool EntryRows::claimPage(int page) {
    if (m_keys.rowIds.empty() || pageStart(page) >= m_size || page < 0 ||
        m_pages.contains(page) || m_claimed.contains(page))
        return false;
    m_claimed.insert(page);
    return true;
}

QStringList EntryRows::rowIdsOfPage(int page) const {
    QStringList ids;
    for (int row = pageStart(page); row < pageEnd(page); ++row)
        ids.append(QString::number(m_keys.rowIds[static_cast<size_t>(row)]));
    return ids;
}

void EntryRows::storePage(int page, const QHash<qint64, HomeEntry>& read) {
    m_claimed.remove(page);
    QList<HomeEntry> entries;
    entries.reserve(pageEnd(page) - pageStart(page));
    for (int row = pageStart(page); row < pageEnd(page); ++row)
        entries.append(read.value(m_keys.rowIds[static_cast<size_t>(row)]));
    m_pages.insert(page, std::move(entries));
    forgetFarPages(page);
}

void EntryRows::forgetFarPages(int nearPage) {
    while (m_pages.size() > kKeptPages) {
        int furthest = nearPage;
        for (auto it = m_pages.keyBegin(); it != m_pages.keyEnd(); ++it)
            if (std::abs(*it - nearPage) > std::abs(furthest - nearPage))
                furthest = *it;
        m_pages.remove(furthest);
    }
}
