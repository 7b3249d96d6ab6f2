#pragma once

#include "home/home_entry.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <iterator>
#include <utility>
#include <vector>

// The rows of an entry list. A list read from the database knows of every row only where its
// entry is stored (the rowid) and whether its card carries the "Sent to" chip, which is all that
// laying out the list needs; the entries themselves are read a page at a time as rows are shown,
// and only the pages near the last one read are kept, so memory does not grow with the number of
// matches. A list made from entries (a drill-down level) holds them all.
class EntryRows {
public:
    static constexpr int kPageSize = 64;
    // About fifty screens of cards.
    static constexpr int kKeptPages = 48;

    // The places of the rows of a list read from the database, in list order.
    struct Keys {
        std::vector<qint64> rowIds;
        std::vector<bool> withAssignee;
    };

    EntryRows() = default;
    explicit EntryRows(QList<HomeEntry> entries);
    explicit EntryRows(Keys keys);

    int size() const { return m_size - static_cast<int>(m_gone.size()); }
    bool isEmpty() const { return size() == 0; }

    // The entry of `row`; an empty entry while the row's page is not read.
    const HomeEntry& at(int row) const;
    const HomeEntry& operator[](int row) const { return at(row); }
    const HomeEntry& first() const { return at(0); }
    bool isLoaded(int row) const;
    // Whether the card of `row` shows the "Sent to" chip; known for every row.
    bool hasAssignee(int row) const;

    // --- growing: the first screen of a list is put in place before the rest is read ---
    // Whether these rows are the first of `keys`, in the same order.
    bool startsWith(const Keys& keys) const;
    // The rows of `keys` after these ones are added at the end (startsWith(keys) holds).
    void extend(Keys keys);

    // --- paging ---
    // The first key of `page` and the one after its last, counted over every key the list was
    // read with (the same as rows while no row was removed).
    int pageStart(int page) const { return page * kPageSize; }
    int pageEnd(int page) const;
    // The page that holds `row`.
    int pageOfRow(int row) const { return slotOf(row) / kPageSize; }
    // The rows of `page` that are still listed, first and last; first > last when none is.
    std::pair<int, int> rowsOfPage(int page) const;
    // True once for a page that is neither read nor being read: the caller reads it.
    bool claimPage(int page);
    // The rowids of the rows of `page`, in list order.
    QStringList rowIdsOfPage(int page) const;
    // Puts the entries read for `page` in place, matched by rowid. Pages furthest from this one
    // are forgotten beyond kKeptPages, and read again when shown again. Returns the rows whose
    // entry was not found (removed since the list was read), in ascending order; they stay
    // empty until removeRow() takes them out.
    QList<int> storePage(int page, const QHash<qint64, HomeEntry>& read);
    // Takes `row` out of the list; the rows after it move up by one.
    void removeRow(int row);

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = HomeEntry;
        using difference_type = std::ptrdiff_t;
        using pointer = const HomeEntry*;
        using reference = const HomeEntry&;

        const_iterator(const EntryRows* rows, int row)
            : m_rows(rows)
            , m_row(row) {}
        reference operator*() const { return m_rows->at(m_row); }
        pointer operator->() const { return &m_rows->at(m_row); }
        const_iterator& operator++() {
            ++m_row;
            return *this;
        }
        bool operator==(const const_iterator& other) const { return m_row == other.m_row; }

    private:
        const EntryRows* m_rows;
        int m_row;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    // Rows are counted without the removed ones; slots count every key the list was read with.
    int slotOf(int row) const;
    int rowOfSlot(int slot) const;
    bool isGone(int slot) const;
    void forgetFarPages(int nearPage);

    int m_size = 0;                       // slots
    std::vector<int> m_gone;              // removed slots, ascending
    Keys m_keys;                         // empty for a list made from entries
    QHash<int, QList<HomeEntry>> m_pages; // read pages by number
    QSet<int> m_claimed;                  // pages being read
};
