// A search typed over a slower one: the older statement stops on the database thread and its rows
// never reach the list.
#include "home_fixture.h"
#include "support/database_hold.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <mutex>
#include <sqlite3.h>
#include <thread>

namespace {

// LIKE replaced on the program's connection: it counts its calls per pattern and takes a
// millisecond per row for the slow pattern. It matches "%word%" patterns case-insensitively,
// which is all these entries need.
struct CountingLike {
    QString slowPattern;
    std::mutex mutex;
    QHash<QString, int> calls;

    int callsFor(const QString& pattern) {
        const std::lock_guard lock(mutex);
        return calls.value(pattern);
    }

    static void call(sqlite3_context* context, int, sqlite3_value** values) {
        auto* self = static_cast<CountingLike*>(sqlite3_user_data(context));
        const auto text = [](sqlite3_value* value) {
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(value)));
        };
        const QString pattern = text(values[0]);
        {
            const std::lock_guard lock(self->mutex);
            ++self->calls[pattern];
        }
        if (pattern == self->slowPattern)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const QString word = pattern.mid(1, pattern.size() - 2);
        sqlite3_result_int(context, text(values[1]).contains(word, Qt::CaseInsensitive) ? 1 : 0);
    }
};

class HomeSearchSupersede : public HomeTest {
protected:
    HomeSearchSupersede() {
        QList<EntryRow> rows;
        for (int i = 0; i < kRowsEach; ++i) {
            const QString date = QStringLiteral("2025-03-%1 09:00:00").arg(1 + i % 28, 2, 10, QChar('0'));
            rows.append({.id = QStringLiteral("alpha%1").arg(i, 4, 10, QChar('0')),
                         .content = QStringLiteral("alpha note"), .date = date});
            rows.append({.id = QStringLiteral("bravo%1").arg(i, 4, 10, QChar('0')),
                         .content = QStringLiteral("bravo note"), .date = date});
        }
        insert(rows);
        like->slowPattern = QStringLiteral("%lp%");
        CountingLike* state = like.get();
        testsupport::runTask(database.database().run([state](SqliteConnection& connection) {
            sqlite3_create_function(connection.handle(), "like", 2, SQLITE_UTF8, state,
                                    &CountingLike::call, nullptr, nullptr);
        }));
        QObject::connect(&home().list(), &HomeList::entriesReplaced,
                         [this] { shownLists.append(home().list().rows()); });
        home().list().startSearch();
    }

    // Every listed id starts with `prefix`, and all of that kind are there.
    void expectOnly(const QStringList& ids, const QString& prefix) const {
        EXPECT_EQ(ids.size(), kRowsEach);
        for (const QString& id : ids)
            EXPECT_TRUE(id.startsWith(prefix)) << id.toStdString();
    }

    static constexpr int kRowsEach = 1500;
    // Two letters: no full-text candidates, every row goes through LIKE.
    const QString slowTerm = QStringLiteral("lp");
    const QString newerTerm = QStringLiteral("av");
    std::shared_ptr<CountingLike> like = std::make_shared<CountingLike>();
    // Every list put in place; a list holds its rows' places, its entries are read on demand.
    QList<std::shared_ptr<const EntryRows>> shownLists;
};

TEST_F(HomeSearchSupersede, aRunningSearchStopsWhenANewerOneStarts) {
    home().tasks().start(home().list().searchTextChanged(slowTerm));
    QElapsedTimer waited;
    waited.start();
    while (like->callsFor("%lp%") == 0 && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_GT(like->callsFor("%lp%"), 0) << "the slow search never started";

    home().tasks().start(home().list().searchTextChanged(newerTerm));
    settle();

    // Stopped within a few hundred rows of the newer search starting, not run to its end; the
    // newer one read its first screen and then every row.
    EXPECT_LT(like->callsFor("%lp%"), kRowsEach);
    EXPECT_GE(like->callsFor("%av%"), 2 * kRowsEach);
    // The older search may have shown its first screen before the newer one started, never after.
    ASSERT_FALSE(shownLists.isEmpty());
    ASSERT_LE(shownLists.size(), 2);
    EXPECT_EQ(shownLists.last(), home().list().rows());
    if (shownLists.size() == 2) {
        EXPECT_TRUE(shownLists.first()->at(0).id.startsWith("alpha"));
    }
    expectOnly(listedIdsReadInFull(), "bravo");
    EXPECT_FALSE(home().list().isLoading());
    EXPECT_TRUE(console.linesStartingWith("Error").isEmpty())
        << console.lines().join('\n').toStdString();
}

TEST_F(HomeSearchSupersede, aSearchSupersededBeforeItsTurnNeverRuns) {
    // Both are started before the database thread comes to the first.
    DatabaseHold hold(database.database());
    home().tasks().start(home().list().searchTextChanged(slowTerm));
    home().tasks().start(home().list().searchTextChanged(newerTerm));
    hold.release();
    settle();

    EXPECT_EQ(like->callsFor("%lp%"), 0);
    ASSERT_EQ(shownLists.size(), 1);
    EXPECT_EQ(shownLists.first(), home().list().rows());
    expectOnly(listedIdsReadInFull(), "bravo");
    EXPECT_EQ(home().list().searchText(), newerTerm);
}

} // namespace
