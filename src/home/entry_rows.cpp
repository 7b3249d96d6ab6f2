/*
 * Keeps a list's rows as fixed slots, with the entries stored in pages of 64 slots. Removing a row
 * only notes its slot in the ascending m_gone, so stored pages stay as they are and row numbers
 * are translated on access. For a list read from keys, a caller claims a page, reads the entries
 * for its rowids and hands them to storePage, which also drops distant pages.
 */
#include "home/entry_rows.h"

#include "home/entry_card_rules.h"

#include <algorithm>
#include <cstdlib>

namespace {

// One shared empty entry lets at() return a reference even when there is nothing to refer to.
const HomeEntry& notRead() {
    static const HomeEntry entry;
    return entry;
}

} // namespace

// 130 entries make pages of 64, 64 and 2. The keys stay empty, which is how other methods
// recognise such a list.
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

// Steps over the removed slots up to the wanted row. With slots 2 and 5 gone, row 4 moves to 5 and
// then to 6; this relies on m_gone being ascending.
int EntryRows::slotOf(int row) const {
    int slot = row;
    for (const int gone : m_gone) {
        if (gone > slot)
            break;
        ++slot;
    }
    return slot;
}

// The reverse of slotOf: subtracts the removed slots before this one, so with 2 and 5 gone slot 6
// is row 4.
int EntryRows::rowOfSlot(int slot) const {
    return slot - static_cast<int>(std::lower_bound(m_gone.begin(), m_gone.end(), slot) -
                                   m_gone.begin());
}

bool EntryRows::isGone(int slot) const {
    return std::binary_search(m_gone.begin(), m_gone.end(), slot);
}

// The reference points into the stored page, so it must not be kept across calls that store, drop
// or extend pages.
const HomeEntry& EntryRows::at(int row) const {
    if (row < 0 || row >= size())
        return notRead();
    const int slot = slotOf(row);
    const auto page = m_pages.constFind(slot / kPageSize);
    if (page == m_pages.constEnd())
        return notRead();
    return page->at(slot - pageStart(page.key()));
}

bool EntryRows::isLoaded(int row) const {
    return row >= 0 && row < size() && m_pages.contains(pageOfRow(row));
}

bool EntryRows::hasAssignee(int row) const {
    if (m_keys.rowIds.empty())
        return isLoaded(row) && cardrules::hasAssignee(at(row));
    return row >= 0 && row < size() && m_keys.withAssignee[static_cast<size_t>(slotOf(row))];
}

// A removed row rules out growing, because extend() replaces the keys but leaves m_gone as it is.
bool EntryRows::startsWith(const Keys& keys) const {
    return !m_keys.rowIds.empty() && m_gone.empty() && keys.rowIds.size() >= m_keys.rowIds.size() &&
           std::equal(m_keys.rowIds.begin(), m_keys.rowIds.end(), keys.rowIds.begin());
}

void EntryRows::extend(Keys keys) {
    m_keys = std::move(keys);
    m_size = static_cast<int>(m_keys.rowIds.size());
    // The last page may have been short; it is read again with its new rows.
    const int lastPage = (m_size - 1) / kPageSize;
    // If 40 rows grow to 200, page 0 holds 40 entries where 64 belong; it is dropped so that at()
    // cannot index past its end.
    for (int page = 0; page <= lastPage; ++page) {
        const auto stored = m_pages.constFind(page);
        if (stored != m_pages.constEnd() && stored->size() < pageEnd(page) - pageStart(page))
            m_pages.remove(page);
    }
}

// Trims removed slots from both ends only; gaps inside need no care because row numbers close over
// them.
std::pair<int, int> EntryRows::rowsOfPage(int page) const {
    int first = pageStart(page);
    int last = pageEnd(page) - 1;
    while (first <= last && isGone(first))
        ++first;
    while (last >= first && isGone(last))
        --last;
    if (first > last)
        return {0, -1};
    return {rowOfSlot(first), rowOfSlot(last)};
}

// A list made from entries has no keys to read by, so its pages are refused. A claim lasts until
// storePage() is called for the page.
bool EntryRows::claimPage(int page) {
    if (m_keys.rowIds.empty() || pageStart(page) >= m_size || page < 0 ||
        m_pages.contains(page) || m_claimed.contains(page))
        return false;
    m_claimed.insert(page);
    return true;
}

QStringList EntryRows::rowIdsOfPage(int page) const {
    QStringList ids;
    for (int slot = pageStart(page); slot < pageEnd(page); ++slot)
        ids.append(QString::number(m_keys.rowIds[static_cast<size_t>(slot)]));
    return ids;
}

// The returned rows are numbered as the list stands now. Remove them from last to first, or each
// removal shifts the numbers still to come.
QList<int> EntryRows::storePage(int page, const QHash<qint64, HomeEntry>& read) {
    m_claimed.remove(page);
    QList<HomeEntry> entries;
    QList<int> missing;
    entries.reserve(pageEnd(page) - pageStart(page));
    for (int slot = pageStart(page); slot < pageEnd(page); ++slot) {
        const auto found = read.constFind(m_keys.rowIds[static_cast<size_t>(slot)]);
        if (found == read.constEnd() && !isGone(slot))
            missing.append(rowOfSlot(slot));
        // An empty entry fills the place of a missing one, since at() finds entries by their
        // offset in the page.
        entries.append(found == read.constEnd() ? HomeEntry() : *found);
    }
    m_pages.insert(page, std::move(entries));
    forgetFarPages(page);
    return missing;
}

void EntryRows::removeRow(int row) {
    if (row < 0 || row >= size())
        return;
    const int slot = slotOf(row);
    m_gone.insert(std::lower_bound(m_gone.begin(), m_gone.end(), slot), slot);
}

// Another page lies further away than nearPage itself, so the page just stored survives. With
// pages 0 to 48 held and 40 just read, page 0 goes.
void EntryRows::forgetFarPages(int nearPage) {
    while (m_pages.size() > kKeptPages) {
        int furthest = nearPage;
        for (auto it = m_pages.keyBegin(); it != m_pages.keyEnd(); ++it)
            if (std::abs(*it - nearPage) > std::abs(furthest - nearPage))
                furthest = *it;
        m_pages.remove(furthest);
    }
}
