/*
 * Checks saving the current search as a notebook, from the raw search field and type filter down
 * to the stored row, the brief message and the saved signal. Each test scripts the name dialog,
 * runs the save to its end and then reads the database and the recorded messages. A save can stop
 * at three places: an empty search under the All filter, no usable name, or a failing insert. In
 * none of them may the signal be sent.
 */
#include "organisers/notebook_saver.h"
#include "organisers_fixture.h"

namespace {

class NotebookSaverTest : public OrganisersTest {
protected:
    NotebookSaverTest() {
        QObject::connect(&saver, &NotebookSaver::notebookSaved, [this] { ++savedSignals; });
    }

    // Runs the save coroutine to its end, so the checks that follow see the finished row and
    // messages.
    void save(const QString& field, TypeFilter filter) {
        run(saver._saveCurrentSearchAsNotebook(field, filter));
    }
    QString countNotebooks() const {
        return column("SELECT COUNT(*) FROM VIRTUAL_NOTEBOOKS").value(0);
    }

    // The services passed here belong to the base class, which is built first and destroyed last,
    // so they outlive the saver.
    NotebookSaver saver{database.query(), *clock, asker, dialogs};
    int savedSignals = 0;
};

TEST_F(NotebookSaverTest, anEmptySearchWithTheAllFilterIsRefusedWithoutAskingForAName) {
    // Both fields are empty once trimmed, so spaces alone do not count as a search term.
    for (const QString& field : {QString(), QStringLiteral("   ")}) {
        asker.briefs.clear();
        save(field, TypeFilter::All);
        ASSERT_EQ(asker.briefs.size(), 1);
        EXPECT_EQ(asker.briefs.first(),
                  (ScriptedAsker::Brief{"Add a search term or filter to save a notebook.",
                                        BriefTone::Plain, 4000}));
    }
    EXPECT_EQ(dialogs.nameAsked, 0);
    EXPECT_EQ(countNotebooks(), "0");
    EXPECT_EQ(savedSignals, 0);
}

TEST_F(NotebookSaverTest, savesTheTrimmedSearchAndTheFilterAsTheExactRow) {
    logIn();
    struct Case {
        QString field;
        TypeFilter filter;
        QString name;
        QString storedName;
        const char* payload;
    };
    // The filter decides the entry type: All is stored as null, Tasks as 1 and Journal as 0. A
    // filter alone is enough to save, and the empty field is then stored as "", not null. Field
    // and name are both trimmed: "  Meetings  " becomes "Meetings", while quotes inside a name
    // stay.
    const Case cases[] = {
        {"", TypeFilter::Tasks, "Open tasks", "Open tasks",
         R"({"searchText":"","includeTags":[],"excludeTags":[],"entryType":1})"},
        {"  meeting notes ", TypeFilter::All, "  Meetings  ", "Meetings",
         R"({"searchText":"meeting notes","includeTags":[],"excludeTags":[],"entryType":null})"},
        {"plan", TypeFilter::Journal, "Plans \"2025\"", "Plans \"2025\"",
         R"({"searchText":"plan","includeTags":[],"excludeTags":[],"entryType":0})"},
    };
    int saved = 0;
    for (const Case& c : cases) {
        // Moving the clock before each save ties the row's time to this save rather than to an
        // earlier one.
        clock->advance(1500);
        asker.briefs.clear();
        dialogs.names = {c.name};
        save(c.field, c.filter);
        ++saved;
        // Ids are the clock's microseconds, or just past the last id this process made.
        EXPECT_GE(newestRow("VIRTUAL_NOTEBOOKS", {"NOTEBOOK_ID"}).toLongLong(),
                  clock->microsecondsSinceEpoch());
        // newestRow joins the columns with "|", so the expected list is joined the same way and
        // the whole row is compared as one text.
        EXPECT_EQ(newestRow("VIRTUAL_NOTEBOOKS", {"NAME", "QUERY_PAYLOAD", "ICON", "SORT_ORDER", "UPDATEDAT",
                                                  "ISDIRTY", "ISDELETED"}),
                  QStringList({c.storedName, QString::fromUtf8(c.payload), "", "0",
                               clock->now().toString("yyyy-MM-ddTHH:mm:ss"), "1", "0"})
                      .join("|"))
            << c.payload;
        ASSERT_EQ(asker.briefs.size(), 1);
        EXPECT_EQ(asker.briefs.first(),
                  (ScriptedAsker::Brief{"Notebook \"" + c.storedName + "\" saved!",
                                        BriefTone::Plain, 4000}));
        EXPECT_EQ(savedSignals, saved);
    }
    // The comparison above sees only text and could not tell a stored '0' from the number 0, so
    // the column type is checked separately.
    EXPECT_EQ(column("SELECT typeof(SORT_ORDER) FROM VIRTUAL_NOTEBOOKS").value(0), "integer");
    EXPECT_EQ(syncRequests(), 0); // the rows wait dirty for the next sync
}

TEST_F(NotebookSaverTest, aCancelledDialogOrANameOfSpacesSavesNothing) {
    // One entry is used up per save: a cancelled dialog, a name that trims to nothing, and an
    // empty name.
    dialogs.names = {std::nullopt, QStringLiteral("   "), QString()};
    for (int i = 0; i < 3; ++i)
        save("report", TypeFilter::All);
    // Three askings show that each save got as far as the dialog, so the silence comes from the
    // answers and not from an earlier refusal.
    EXPECT_EQ(dialogs.nameAsked, 3);
    EXPECT_EQ(countNotebooks(), "0");
    EXPECT_TRUE(asker.briefs.isEmpty());
    EXPECT_EQ(savedSignals, 0);
}

TEST_F(NotebookSaverTest, aFailedInsertShowsItsErrorOnRed) {
    // The trigger makes SQLite itself refuse the insert, so the message has to carry the
    // database's own error text, here "read-only".
    prepare({"CREATE TRIGGER refuse BEFORE INSERT ON VIRTUAL_NOTEBOOKS "
             "BEGIN SELECT RAISE(ABORT, 'read-only'); END"});
    dialogs.names = {QStringLiteral("Work")};
    save("report", TypeFilter::Tasks);
    ASSERT_EQ(asker.briefs.size(), 1);
    EXPECT_TRUE(asker.briefs.first().text.startsWith("Error saving notebook: "));
    EXPECT_TRUE(asker.briefs.first().text.contains("read-only"));
    EXPECT_EQ(asker.briefs.first().tone, BriefTone::Error);
    EXPECT_EQ(asker.briefs.first().durationMs, 4000);
    EXPECT_EQ(savedSignals, 0);
}

} // namespace
