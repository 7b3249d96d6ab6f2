/*
 * Drives a link drawer's controller against a real database: rows go straight into USER_URLS, the
 * controller loads, saves, deletes or launches, and the assertions read its list, the stored rows,
 * the scripted dialog's records and the server's request count. The controller's work runs as
 * tasks, so a test settles them before looking at results. Failures are provoked inside the
 * database, by triggers that abort writes or by renaming the table, and a gate on the database
 * thread keeps a load pending.
 */
#include "organisers/url_drawer_controller.h"
#include "organisers_fixture.h"

namespace {

// The drawer is a member of this class while the database, journal, clock, asker, dialogs and
// launcher it is given belong to the base, so they are built before it and outlive it.
class UrlDrawerTest : public OrganisersTest {
protected:
    UrlDrawerTest() {
        // Counting the signal lets a test prove that nothing was announced, which an unchanged
        // list alone would not show.
        QObject::connect(&drawer, &UrlDrawerController::changed, [this] { ++changes; });
    }

    void openAndSettle() {
        drawer.open();
        settle();
    }
    // Runs until the drawer's task set is idle; lists, rows and request counts are compared only
    // after that.
    void settle() { run(drawer.tasks().idle()); }
    QStringList listedTitles() const {
        QStringList titles;
        for (const QuickLink& link : drawer.links())
            titles.append(link.title);
        return titles;
    }

    UrlDrawerController drawer{OrganiserServices{database.query(), *graph.journal, *clock}, asker,
                               dialogs, launcher};
    int changes = 0;
    const QStringList kStoredColumns = {"TITLE", "URL", "UPDATEDAT", "ISDIRTY", "ISDELETED"};
};

// Aardvark would stand right after the untitled link if the deleted row were not filtered out, so
// its absence cannot be mistaken for a matter of order.
TEST_F(UrlDrawerTest, linksListInBinaryTitleOrderWithoutDeletedOnesAndNullsAsEmptyTexts) {
    insertLinks({{"1", "cherry"},
                 {"2", "apple"},
                 {"3", "Banana"},
                 {"4", "Aardvark", "https://gone.test", 1},
                 {"5", std::nullopt, "https://untitled.test"}});
    // The flag is already true before the first open(), and a finished load clears it.
    EXPECT_TRUE(drawer.isLoading());
    openAndSettle();
    EXPECT_FALSE(drawer.isLoading());
    // NULL sorts first; then every upper-case initial before every lower-case one.
    EXPECT_EQ(listedTitles(), (QStringList{"", "Banana", "apple", "cherry"}));
    EXPECT_EQ(drawer.links().first(), (QuickLink{"5", "", "https://untitled.test"}));
}

TEST_F(UrlDrawerTest, openingWithoutLinksShowsAnEmptyListAndStartsNoSync) {
    // Logged in, so that a sync would reach the server and be counted; otherwise the zero below
    // would prove nothing.
    logIn();
    openAndSettle();
    EXPECT_TRUE(drawer.links().isEmpty());
    EXPECT_FALSE(drawer.isLoading());
    EXPECT_EQ(syncRequests(), 0);
}

// Each case goes through the dialog three times: without a title, without an address, then
// complete. Only the third press may store a row, refresh the list and start a sync.
TEST_F(UrlDrawerTest, saveStoresTheTrimmedFieldsUncheckedAndEmptyFieldsKeepTheDialogOpen) {
    openAndSettle();
    logIn();
    struct Case {
        NewLinkForm typed;
        QString storedTitle;
        QString storedUrl;
    };
    // Trimming touches the ends only, so the space inside "a b" survives. A title of three spaces
    // is not refused as empty, yet it is stored as an empty text.
    const Case cases[] = {
        {{"  Brindlewick ", " https://brindlewick.test/a b "}, "Brindlewick",
         "https://brindlewick.test/a b"},
        {{"Prefix only", "https://"}, "Prefix only", "https://"},
        {{"No scheme", "example.test"}, "No scheme", "example.test"},
        {{"   ", "https://spaces.test"}, "", "https://spaces.test"},
        {{"Script", "javascript:alert(1)"}, "Script", "javascript:alert(1)"},
    };
    int saved = 0;
    for (const Case& c : cases) {
        // An empty field first: "Save" does nothing and the dialog stays open for the next try.
        dialogs.forms = {{"", c.typed.address}, {c.typed.title, ""}, c.typed};
        dialogs.saveAnswers.clear();
        // Moving the clock before each save gives the id and UPDATEDAT checks a new moment to
        // compare with.
        clock->advance(1000);
        run(drawer._showAddUrlDialog());
        settle();
        ++saved;
        EXPECT_EQ(dialogs.saveAnswers, (QList<bool>{false, false, true})) << c.storedUrl.toStdString();
        // Ids are the clock's microseconds, or just past the last id this process made.
        EXPECT_GE(newestRow("USER_URLS", {"URL_ID"}).toLongLong(),
                  clock->microsecondsSinceEpoch());
        // The last two values say that a new row is dirty and not deleted.
        EXPECT_EQ(newestRow("USER_URLS", kStoredColumns),
                  QStringList({c.storedTitle, c.storedUrl,
                               clock->now().toString("yyyy-MM-ddTHH:mm:ss"), "1", "0"})
                      .join("|"))
            << c.storedUrl.toStdString();
        EXPECT_EQ(drawer.links().size(), saved);
        EXPECT_EQ(syncRequests(), saved); // one sync after each insert
    }
    EXPECT_EQ(column("SELECT COUNT(*) FROM USER_URLS"), QStringList{"5"});

    // Cancel saves nothing.
    dialogs.forms.clear();
    run(drawer._showAddUrlDialog());
    // One, although this is the sixth dialog: the five before it were closed by a successful save,
    // which does not count as a cancel.
    EXPECT_EQ(dialogs.cancelled, 1);
    EXPECT_EQ(column("SELECT COUNT(*) FROM USER_URLS"), QStringList{"5"});
}

TEST_F(UrlDrawerTest, aFailedInsertKeepsTheDialogOpen) {
    openAndSettle();
    // The trigger aborts every insert but leaves reading alone, so only the save can fail.
    prepare({"CREATE TRIGGER refuse BEFORE INSERT ON USER_URLS "
             "BEGIN SELECT RAISE(ABORT, 'read-only'); END"});
    // With a single form scripted, the refused save uses up the script and the dialog ends in a
    // cancel.
    dialogs.forms = {{"Docs", "https://docs.test"}};
    run(drawer._showAddUrlDialog());
    settle();
    EXPECT_EQ(dialogs.saveAnswers, QList<bool>{false});
    EXPECT_EQ(dialogs.cancelled, 1); // still open until the user gave up
    EXPECT_TRUE(drawer.links().isEmpty());
    EXPECT_TRUE(asker.briefs.isEmpty());
}

// Covers a delete that succeeds and then one that the database refuses, comparing the list, the
// row and the number of syncs after each.
TEST_F(UrlDrawerTest, deletingRemovesTheLinkAtOnceWithoutAskingAndLeavesASoftDeletedDirtyRow) {
    insertLinks({{"1", "Docs"}, {"2", "Mail"}});
    openAndSettle();
    logIn();
    run(drawer._deleteUrl("1"));
    settle();
    EXPECT_TRUE(asker.questions.isEmpty());
    EXPECT_EQ(listedTitles(), QStringList{"Mail"});
    EXPECT_EQ(storedRow("USER_URLS", "URL_ID", "1", {"ISDELETED", "ISDIRTY", "UPDATEDAT"}),
              "1|1|" + kNowText);
    // The neighbouring row must stay untouched, including its dirty flag.
    EXPECT_EQ(storedRow("USER_URLS", "URL_ID", "2", {"ISDELETED", "ISDIRTY"}), "0|0");
    EXPECT_EQ(syncRequests(), 1);

    // A delete that fails leaves the list as it is.
    prepare({"CREATE TRIGGER refuse BEFORE UPDATE ON USER_URLS "
             "BEGIN SELECT RAISE(ABORT, 'read-only'); END"});
    // Taken after the first delete has settled, so any further signal must come from the refused
    // one.
    const int changesBefore = changes;
    run(drawer._deleteUrl("2"));
    settle();
    EXPECT_EQ(changes, changesBefore);
    EXPECT_EQ(listedTitles(), QStringList{"Mail"});
    // Still the one sync of the first delete; a refused delete starts none.
    EXPECT_EQ(syncRequests(), 1);
    EXPECT_TRUE(asker.briefs.isEmpty());
}

// The table is renamed after a good load, so the second query finds no table. The old list stays,
// the loading flag is cleared and one line goes to the console.
TEST_F(UrlDrawerTest, aFailedLoadKeepsThePreviousList) {
    insertLinks({{"1", "Docs"}});
    openAndSettle();
    prepare({"ALTER TABLE USER_URLS RENAME TO USER_URLS_AWAY"});
    run(drawer._loadUrls());
    EXPECT_EQ(listedTitles(), QStringList{"Docs"});
    EXPECT_FALSE(drawer.isLoading());
    ASSERT_EQ(console.linesStartingWith("Error loading URLs: ").size(), 1);
}

TEST_F(UrlDrawerTest, onlyWebAndMailAddressesReachTheLauncherAndRefusalsSayCouldNotLaunch) {
    struct Case {
        const char* address;
        bool launcherAnswers;
        bool reachesLauncher;
        bool refused;
    };
    // Where an address must not reach the launcher, the launcher is set to answer yes, so the
    // refusal can only come from the controller. The scheme is matched whatever its case. An empty
    // address is refused with a message, while one with a malformed port is dropped without any.
    const Case cases[] = {
        {"https://example.test/page?q=1", true, true, false},
        {"HTTP://example.test", true, true, false},
        {"mailto:someone@example.test", true, true, false},
        {"https://", false, true, true}, // the stored prefix: the launcher answers no
        {"https://example.test", false, true, true},
        {"file:///etc/passwd", true, false, true},
        {"javascript:alert(1)", true, false, true},
        {"ms-settings:privacy", true, false, true},
        {"example.test", true, false, true},
        {"", true, false, true},
        {"http://example.test:port/", true, false, false}, // not an address: nothing happens
    };
    openAndSettle();
    for (const Case& c : cases) {
        // The launcher and asker are shared by all cases, so their records are emptied before each
        // one.
        launcher.launched.clear();
        launcher.answer = c.launcherAnswers;
        asker.briefs.clear();
        const QString address = QString::fromUtf8(c.address);
        drawer._launchUrl(address);
        EXPECT_EQ(launcher.launched.size(), c.reachesLauncher ? 1 : 0) << c.address;
        if (c.refused) {
            ASSERT_EQ(asker.briefs.size(), 1) << c.address;
            EXPECT_EQ(asker.briefs.first(),
                      (ScriptedAsker::Brief{"Could not launch " + address, BriefTone::Plain, 4000}));
        } else {
            EXPECT_TRUE(asker.briefs.isEmpty()) << c.address;
        }
    }
    EXPECT_TRUE(launcher.asked.isEmpty()); // never asked first whether it can open
}

// The gate is taken before open(), so the load queues behind it and cannot finish until after
// close(). Its late result must then change nothing.
TEST_F(UrlDrawerTest, aDrawerClosedWhileItsLoadRunsIsLeftAlone) {
    insertLinks({{"1", "Docs"}});
    DatabaseGate gate(database.database());
    drawer.open();
    // Read after open(), so a signal sent by opening itself is not held against the closed drawer.
    const int changesAtClose = changes;
    drawer.close();
    gate.release();
    settle();
    EXPECT_EQ(changes, changesAtClose);
    EXPECT_TRUE(drawer.links().isEmpty());
    // The flag keeps its loading state because the abandoned load no longer updates the drawer.
    EXPECT_TRUE(drawer.isLoading());
}

} // namespace
