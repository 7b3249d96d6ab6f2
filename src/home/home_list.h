#pragma once

#include "home/entry_rows.h"
#include "home/home_entry.h"
#include "home/home_filters.h"
#include "home/home_services.h"
#include "reminders/reminder_record.h"
#include "store/load_sequence.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

class TaskSet;

// The home screen's list and what decides it: the entry list with its filters (day, type, search,
// cluttered), the calendar's marks (the days on show with entries, reminders, overdue tasks) and
// the loads that fill them from the database. Emits changed() after every state change and
// entriesReplaced() when a load put a new entry list in place.
class HomeList : public QObject {
    Q_OBJECT
public:
    // `tasks` is the screen's task set; it outlives the list.
    HomeList(HomeServices services, TaskSet& tasks, QObject* parent = nullptr);

    // --- state ---
    bool isLoading() const { return m_isLoading; }
    // The listed entries; those of a long list are read a page at a time (requestRow).
    const EntryRows& entries() const { return *m_rows; }
    // The same rows, shared with a view; replaced (not changed) by every load.
    std::shared_ptr<const EntryRows> rows() const { return m_rows; }
    const QHash<QString, QSet<int>>& datesWithEntries() const { return m_datesWithEntries; }
    const QList<ReminderRecord>& reminders() const { return m_reminders; }
    QDateTime focusedDay() const { return m_focusedDay; }
    std::optional<QDateTime> selectedDay() const { return m_filters.selectedDay; }
    TypeFilter typeFilter() const { return m_filters.typeFilter; }
    bool isSearching() const { return m_filters.isSearching; }
    bool isDeepSearch() const { return m_filters.isDeepSearch; }
    const QString& searchText() const { return m_filters.searchText; }
    bool showCluttered() const { return m_filters.showCluttered; }
    bool hasOverdueTasks() const { return m_hasOverdueTasks; }
    const HomeFilters& filters() const { return m_filters; }

    void setRefreshDelay(std::chrono::milliseconds delay) { m_refreshDelay = delay; }
    // The reminders are armed in slices of about this long, with a turn of the event loop between
    // two, so the window paints and takes input while thousands are armed; 0 yields after each.
    void setArmingSlice(std::chrono::milliseconds slice) { m_armingSlice = slice; }

    // `day` on the local wall clock (the clock's zone).
    QDateTime localDay(const QDateTime& day) const;
    // selectedDay, or now when none is selected.
    QDateTime dayForReload() const;

    // --- loads ---
    QCoro::Task<> _loadEntriesForDate(QDateTime day);
    // The calendar's marks of the days set by showMarksOfDays (at first the grid of the focused
    // day's month).
    QCoro::Task<> _loadDatesWithNotes();
    QCoro::Task<> _checkOverdueStatus();
    // Also arms every active reminder again.
    QCoro::Task<> _loadActivePrompts();
    // Everything above, after a short pause; the entry list for dayForReload().
    QCoro::Task<> _refreshDashboard();
    // A type filter by its text ("Journal", "Tasks", anything else: all), or "ResetAll", which also
    // forgets the selected day.
    QCoro::Task<> _updateFilterSelection(QString choice);

    // --- search and view commands ---
    void startSearch();
    void startDeepSearch();
    QCoro::Task<> searchTextChanged(QString text);
    QCoro::Task<> closeSearch();
    QCoro::Task<> toggleCluttered();
    QCoro::Task<> clearFilterAndShowAll();
    // A saved notebook's query: entry type 0, 1 or none, and its search text.
    QCoro::Task<> applyNotebookQuery(std::optional<EntryType> entryType, QString searchText);

    // --- calendar ---
    bool isSelectedDay(const QDate& day) const;
    QCoro::Task<> daySelected(QDateTime selected, QDateTime focused);
    // The calendar shows the days from `first` to `last`: their marks are read unless they are
    // those of the days already read.
    QCoro::Task<> showMarksOfDays(QDate first, QDate last);

    // --- for the screen's opening and its notification taps ---
    // No day selected.
    void clearSelectedDay();
    // Every day and every type, without loading.
    void showEveryDayAndType();
    // `day` selected and focused, every type, and its entries loaded.
    QCoro::Task<> showDay(QDateTime day);

    // --- for the drill-down, which shows another list in the same place ---
    void markLoading() { m_isLoading = true; }
    // A load that failed: the list stays as it was.
    void endLoadingUnchanged();
    void replaceEntries(QList<HomeEntry> entries);

    // --- paging ---
    // A view is about to show `row`: its page is read unless it is already there or on its way.
    // rowsArrived() tells when it is.
    void requestRow(int row);
    // The same for every row from `first` to `last` (a view reads ahead of what it shows).
    void requestRows(int first, int last);

signals:
    void changed();
    // The entry list was replaced by a load (a day, a filter, a search or a drill-down level);
    // comes before the changed() of that load. A list view resets its model on this only.
    void entriesReplaced();
    // The search field must show this text (set by a notebook query or cleared by closing).
    void searchFieldTextRequested(const QString& text);
    // A day list starts loading: any drill-down ends. Comes before that load's first changed().
    void dayListLoading();
    // The entries of rows `first` to `last` of the current list have been read.
    void rowsArrived(int first, int last);
    // Rows `first` to `last` are about to be added at the end of the current list (the rest of a
    // list whose first screen is shown); rowsAppended() follows once they are there.
    void rowsAppending(int first, int last);
    void rowsAppended();
    // `row` of the current list is about to be taken out (its entry was removed since the list
    // was read); rowRemoved() follows once it is.
    void rowRemoving(int row);
    void rowRemoved();

private:
    using Guard = QPointer<HomeList>;
    // The list still exists and its screen still shows.
    static bool alive(const Guard& self);
    void replaceRows(std::shared_ptr<EntryRows> rows);
    QCoro::Task<> readPage(std::shared_ptr<EntryRows> rows, int page);
    // What a list load needs to read the rest of a list after its first screen.
    struct RestOfList {
        std::shared_ptr<EntryRows> rows; // the list in place, its first screen read
        HomeFilters filters;
        QDateTime listDay;
        homequery::SearchPath path = homequery::SearchPath::PlainScan;
        quint64 load = 0;
    };
    // The first half of _loadEntriesForDate: reads the first screen of rows and puts the list in
    // place. Returns what reading the rest needs; none when the first screen holds the whole list
    // or the load failed or was superseded.
    QCoro::Task<std::optional<RestOfList>> loadFirstScreen(QDateTime day);
    // After the first screen of `rest.rows`: the places of all rows, added to it.
    QCoro::Task<> _readRestOfList(RestOfList rest);
    // Takes the rows whose entries are gone out of `rows`, telling the view when they are shown.
    void removeMissing(const std::shared_ptr<EntryRows>& rows, const QList<int>& missing);

    HomeServices m_services;
    TaskSet& m_tasks;
    std::chrono::milliseconds m_refreshDelay{50};
    std::chrono::milliseconds m_armingSlice{4};
    // A newer load of the reminders arms them all again: an older one still arming stops, so
    // its older rows never replace the newer alarms.
    LoadSequence m_promptLoads;

    bool m_isLoading = true;
    std::shared_ptr<EntryRows> m_rows = std::make_shared<EntryRows>();
    // The marks of the days from m_marksFirstDay to m_marksLastDay, by day key.
    QHash<QString, QSet<int>> m_datesWithEntries;
    QDate m_marksFirstDay;
    QDate m_marksLastDay;
    // A newer marks load (other days on show) wins over an older one.
    LoadSequence m_markLoads;
    QList<ReminderRecord> m_reminders;
    QDateTime m_focusedDay;
    HomeFilters m_filters;
    bool m_hasOverdueTasks = false;
    // The entry list loads: a newer one stops an older one on the database thread, and only the
    // latest puts its list in place.
    LoadSequence m_listLoads;
};
