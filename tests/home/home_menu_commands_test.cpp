// Wipe Data and Factory Reset as the controller runs them: the question, Cancel, and a failing
// step. The full runs against the reference server are in end_to_end/.
#include "home/home_menu_commands.h"
#include "home_fixture.h"
#include "sync/journal_service.h"
#include "sync/sync_wire.h"

namespace {

using Command = QCoro::Task<> (HomeController::*)();

// Lets one test body run both commands. The command is a member pointer, not a bound call, so it
// can also be run on a controller other than the fixture's own.
struct CommandCase {
    const char* name;
    Command command;
    const char* title;
    const char* confirmLabel;
};

// The loops run wipe first and factory reset second on the same fixture, so a test that lets a
// command delete data has to put back what the next round needs.
const CommandCase kCommands[] = {
    {"wipe", &HomeController::_wipeData, "Wipe Data?", "Wipe Data"},
    {"factory reset", &HomeController::_factoryReset, "Factory Reset?", "Factory Reset"},
};

// Starts every test as a signed-in device with entries, reminders, a link, a notebook and a last
// sync time, so that a check can tell what a command removes from what it leaves alone.
class HomeMenuCommands : public HomeTest {
protected:
    void SetUp() override {
        // The hidden entry and the soft-deleted reminder below are invisible on the home screen
        // but still rows in the database, so the commands have to count and delete them too.
        insert({{.id = "1", .content = "synced note"},
                {.id = "2", .content = "edited here"},
                {.id = "3", .content = "hidden here", .hidden = 1}});
        // A once-off reminder ahead: the home screen arms it on every refresh.
        insertReminders({{.id = "101",
                          .title = "Water plants",
                          .rule = "ONCE",
                          .year = "2025",
                          .month = "3",
                          .day = "20"},
                         {.id = "102", .title = "Deleted here", .deleted = 1}});
        // The link and the notebook are dirty from the start. If the question counted them, even
        // the case without dirty entries or reminders would announce a loss.
        database.prepareFile(
            {"INSERT INTO USER_URLS (URL_ID, TITLE, URL, ISDIRTY) VALUES ('u1', 'Docs', "
             "'https://example.org', 1)",
             "INSERT INTO VIRTUAL_NOTEBOOKS (NOTEBOOK_ID, NAME, QUERY_PAYLOAD, ISDIRTY) VALUES "
             "('n1', 'Tasks', '{}', 1)"});
        preferences->setInt(prefkeys::kCurrentUserId, 7);
        preferences->setInt(prefkeys::kLockedUserId, 7);
        preferences->setString(prefkeys::kLastSyncTime, "2025-03-09T10:00:00");
        // A recognisable token of 64 letters, which the log-out test looks for in the request
        // header.
        sessionTokens->token = QString(64, QChar('a'));
    }

    // Sets the flag with plain SQL, one statement per id, so a row counts as not yet uploaded
    // without having been edited. An empty list changes nothing, which the first case of the
    // question test uses.
    void markDirty(const QString& table, const QString& idColumn, const QStringList& ids) {
        for (const QString& id : ids)
            database.prepareFile({QStringLiteral("UPDATE %1 SET ISDIRTY = 1 WHERE %2 = '%3'")
                                      .arg(table, idColumn, id)});
    }

    // Everything the commands may change, as one comparable picture.
    QStringList snapshot() const {
        // Rows are read in a fixed order so that two pictures of the same data compare equal.
        QStringList state = column("SELECT ENTRYID FROM JOURNAL_ENTRIES ORDER BY ENTRYID");
        state << column("SELECT REMINDERID FROM USER_REMINDERS ORDER BY REMINDERID");
        state << column("SELECT URL_ID FROM USER_URLS") << column("SELECT NOTEBOOK_ID FROM "
                                                                  "VIRTUAL_NOTEBOOKS");
        for (const QString& key : {prefkeys::kCurrentUserId, prefkeys::kLockedUserId})
            state << key + "=" + QString::number(preferences->getInt(key).value_or(-1));
        state << preferences->getString(prefkeys::kLastSyncTime).value_or("<none>");
        state << sessionTokens->token.value_or("<no token>");
        return state;
    }
};

TEST_F(HomeMenuCommands, theQuestionNamesWhatGoesAndCountsTheChangesNotYetOnTheServer) {
    // Dirty entries (hidden ones too) and dirty reminders (soft-deleted ones too) are counted;
    // links and notebooks stay, so their dirty rows are not.
    const struct {
        QStringList dirtyEntries;
        QStringList dirtyReminders;
        const char* lostLine; // nullptr: no such line
    } cases[] = {
        {{}, {}, nullptr},
        {{"2"}, {}, "1 change on this device has not reached the server yet and will be lost."},
        {{"2", "3"},
         {"101", "102"},
         "4 changes on this device have not reached the server yet and will be lost."},
    };
    for (const CommandCase& command : kCommands) {
        for (const auto& c : cases) {
            // The flags of the previous case are cleared first, since the same rows are used again
            // for each case and for both commands.
            database.prepareFile({"UPDATE JOURNAL_ENTRIES SET ISDIRTY = 0",
                                  "UPDATE USER_REMINDERS SET ISDIRTY = 0"});
            markDirty("JOURNAL_ENTRIES", "ENTRYID", c.dirtyEntries);
            markDirty("USER_REMINDERS", "REMINDERID", c.dirtyReminders);
            interactions.questions.clear();
            // No answer is scripted, so the command must leave the rows in place: the later cases
            // mark and count the same ids again.
            run((home().*command.command)());

            const std::string label = std::string(command.name) + " with " +
                                      std::to_string(c.dirtyEntries.size()) + " dirty entries";
            ASSERT_EQ(interactions.questions.size(), 1) << label;
            const ChoiceQuestion& question = interactions.questions[0];
            EXPECT_EQ(question.title, command.title) << label;
            EXPECT_TRUE(question.text.contains("Every journal entry and reminder on this device "
                                               "will be deleted"))
                << label;
            EXPECT_TRUE(question.text.contains("Quick links and virtual notebooks stay."))
                << label;
            // The warning is the last paragraph of the question, set off by a blank line, and its
            // wording follows the number: "1 change ... has" against "4 changes ... have". The 4
            // comes from two entries and two reminders.
            if (c.lostLine)
                EXPECT_TRUE(question.text.endsWith(QString("\n\n") + c.lostLine))
                    << label << ": " << question.text.toStdString();
            else
                EXPECT_FALSE(question.text.contains("will be lost")) << label;
            ASSERT_EQ(question.buttons.size(), 2);
            EXPECT_EQ(question.buttons[0].label, "Cancel");
            EXPECT_EQ(question.buttons[1].label, command.confirmLabel);
            EXPECT_EQ(question.buttons[1].role, ChoiceButton::Role::Destructive);
            // The default answer has to be the one that Cancel gives, so that the destructive
            // button is never the preselected one.
            EXPECT_EQ(question.defaultAnswer, question.buttons[0].answer) << label;
        }
    }
}

TEST_F(HomeMenuCommands, cancelOrClosingTheQuestionChangesNothing) {
    markDirty("JOURNAL_ENTRIES", "ENTRYID", {"2"});
    // Opening the screen arms the alarm for the reminder of 20 March. Without it the later
    // comparison of pending alarms would compare two empty lists, hence the ASSERT below.
    home().open();
    settle();
    const QStringList before = snapshot();
    const QList<qint64> armed = notifications->pendingIds();
    ASSERT_FALSE(armed.isEmpty());
    // Taken after the screen has settled, so requests made while opening it do not count against
    // the commands.
    const int syncsBefore = server.requests().size();

    for (const CommandCase& command : kCommands) {
        // 0 is the answer of the Cancel button; the empty optional stands for a question closed
        // without a choice. Two commands with two answers each make the four questions expected
        // below.
        for (const std::optional<int> answer : {std::optional<int>(0), std::optional<int>()}) {
            interactions.answers = {answer};
            run((home().*command.command)());
            settle();
            EXPECT_EQ(snapshot(), before) << command.name;
        }
    }
    EXPECT_EQ(interactions.questions.size(), 4);
    EXPECT_EQ(notifications->pendingIds(), armed);
    // Sorted, because only the set of listed entries matters here. The hidden "3" is not among
    // them.
    QStringList listed = listedIds();
    listed.sort();
    EXPECT_EQ(listed, QStringList({"1", "2"}));
    EXPECT_EQ(interactions.loginShown, 0);
    EXPECT_EQ(server.requests().size(), syncsBefore);
}

TEST_F(HomeMenuCommands, aFailingStepStopsTheSequenceAndKeepsWhatWasDone) {
    // The reminders cannot be deleted; the entries, deleted first, stay deleted.
    database.prepareFile({"CREATE TRIGGER keep_reminders BEFORE DELETE ON USER_REMINDERS BEGIN "
                          "SELECT RAISE(ABORT, 'reminders are locked'); END"});
    for (const CommandCase& command : kCommands) {
        // The previous command has already emptied the entries table, so a new row is needed to
        // show that this one deletes entries as well.
        insert({{.id = QStringLiteral("again-%1").arg(command.name)}});
        interactions.answers = {homemenu::kConfirm};
        run((home().*command.command)());
        settle();
        EXPECT_EQ(column("SELECT COUNT(*) FROM JOURNAL_ENTRIES"), QStringList{"0"})
            << command.name;
        EXPECT_EQ(column("SELECT REMINDERID FROM USER_REMINDERS ORDER BY REMINDERID"),
                  QStringList({"101", "102"}));
        // The sync time, the locked user and the token belong to steps after the reminders. They
        // are untouched because the first failure ends the sequence.
        EXPECT_EQ(preferences->getString(prefkeys::kLastSyncTime), "2025-03-09T10:00:00");
        EXPECT_EQ(preferences->getInt(prefkeys::kLockedUserId), 7);
        EXPECT_TRUE(sessionTokens->token.has_value());
    }
    EXPECT_EQ(interactions.loginShown, 0);
    EXPECT_EQ(console.linesStartingWith("Wipe Data failed: ").size(), 1);
    EXPECT_EQ(console.linesStartingWith("Factory Reset failed: ").size(), 1);
    // The database's own message has to reach the console, not just the name of the command that
    // failed.
    EXPECT_TRUE(console.lines().join('\n').contains("reminders are locked"));
}

// Factory Reset ends the session on the server as Log Out does, before the token is forgotten; a
// server that cannot end it (unscripted here, so 500) does not hold the reset up. Wipe Data keeps
// the session.
TEST_F(HomeMenuCommands, factoryResetEndsTheSessionOnTheServerLikeLogOut) {
    interactions.answers = {homemenu::kConfirm};
    run(home()._wipeData());
    settle();
    // Wipe Data runs first with the same confirmation, so the single log-out request found later
    // can only come from Factory Reset.
    EXPECT_TRUE(server.requestsTo("/MobileSync.aspx/LOGOUT").isEmpty());
    EXPECT_TRUE(sessionTokens->token.has_value());

    interactions.answers = {homemenu::kConfirm};
    run(home()._factoryReset());
    settle();
    const QList<RecordedRequest> logOuts = server.requestsTo("/MobileSync.aspx/LOGOUT");
    ASSERT_EQ(logOuts.size(), 1);
    // By the time of this check the token is gone from the device, yet the request carried it.
    // Forgetting the token before sending would leave the server session without a valid header to
    // end it.
    EXPECT_EQ(logOuts[0].header("Authorization"), "Bearer " + QByteArray(64, 'a'));
    EXPECT_EQ(logOuts[0].body, "{}");
    EXPECT_FALSE(sessionTokens->token.has_value());
    EXPECT_FALSE(preferences->getInt(prefkeys::kLockedUserId).has_value());
    // The count covers both commands, so it also shows that Wipe Data did not bring up the login.
    EXPECT_EQ(interactions.loginShown, 1);
}

TEST_F(HomeMenuCommands, aSyncWhoseReplyArrivesAfterTheWipeWritesNothingBack) {
    // The server holds its reply until the command has run to its end; the reply carries an
    // entry and a reminder of the server's and accepts the uploaded link.
    nlohmann::ordered_json result = nlohmann::ordered_json::parse(R"({"status": "SUCCESS",
      "serverChanges": [{"APP_UUID": "s1", "ENTRYCONTENT": "from the server"}],
      "serverReminders": [{"ReminderID": "s2", "Title": "server's reminder"}]})");
    // The sync result travels as JSON text inside the "d" member, so it is dumped once by itself
    // and again with its wrapper.
    const QByteArray reply = QByteArray::fromStdString(
        nlohmann::ordered_json({{"d", result.dump()}}).dump());
    for (const CommandCase& command : kCommands) {
        insert({{.id = QStringLiteral("before-%1").arg(command.name)}});
        // Puts back what the previous command reset, so both commands begin with a signed-in user
        // and an earlier sync time.
        preferences->setString(prefkeys::kLastSyncTime, "2025-03-09T10:00:00");
        preferences->setInt(prefkeys::kLockedUserId, 7);
        sessionTokens->token = QString(64, QChar('a'));
        database.prepareFile({"UPDATE USER_URLS SET ISDIRTY = 1"});
        server.enqueueJson(reply);
        // Proves that the command really ran inside the request. If the hook never fired, the
        // checks below would say nothing about a wipe during a sync.
        bool ranDuringRequest = false;
        server.setBeforeReply([&](const RecordedRequest&) {
            interactions.answers = {homemenu::kConfirm};
            run((home().*command.command)());
            settle();
            ranDuringRequest = true;
        });
        // The console keeps its lines across both rounds, so each round compares with the count it
        // started from.
        const auto discarded = [this] {
            return console.linesStartingWith("Sync discarded: the local data was wiped while it "
                                             "ran.")
                .size();
        };
        const qsizetype discardedBefore = discarded();

        EXPECT_FALSE(testsupport::runTask(journal->syncWithServer())) << command.name;
        // The hook must be gone before the second sync, which would otherwise be wiped in the same
        // way; it also refers to variables of this round.
        server.setBeforeReply({});
        ASSERT_TRUE(ranDuringRequest) << command.name;
        EXPECT_EQ(column("SELECT COUNT(*) FROM JOURNAL_ENTRIES"), QStringList{"0"})
            << command.name;
        EXPECT_EQ(column("SELECT COUNT(*) FROM USER_REMINDERS"), QStringList{"0"})
            << command.name;
        // This is the value the command left. A discarded sync that still stored its own time
        // would overwrite it.
        EXPECT_EQ(preferences->getString(prefkeys::kLastSyncTime), syncwire::kBeginningOfTime)
            << command.name;
        // Nothing of the reply landed: the uploaded link is still marked for the next sync.
        EXPECT_EQ(column("SELECT ISDIRTY FROM USER_URLS"), QStringList{"1"}) << command.name;
        EXPECT_EQ(discarded(), discardedBefore + 1) << command.name;

        // The next sync is not fenced: it takes in the server's rows and stores its time.
        server.enqueueJson(reply);
        EXPECT_TRUE(testsupport::runTask(journal->syncWithServer())) << command.name;
        // Exactly "s1": the server's entry has arrived, and the one deleted by the command has not
        // come back.
        EXPECT_EQ(column("SELECT ENTRYID FROM JOURNAL_ENTRIES"), QStringList{"s1"})
            << command.name;
        EXPECT_EQ(column("SELECT REMINDERID FROM USER_REMINDERS"), QStringList{"s2"})
            << command.name;
        EXPECT_EQ(column("SELECT ISDIRTY FROM USER_URLS"), QStringList{"0"}) << command.name;
        EXPECT_NE(preferences->getString(prefkeys::kLastSyncTime), syncwire::kBeginningOfTime)
            << command.name;
    }
}

TEST_F(HomeMenuCommands, aQuestionAnsweredAfterTheScreenClosedDeletesNothing) {
    // Confirms, but the screen closes while the question is open.
    class ClosingAsker final : public ScriptedAsker {
    public:
        // Set after construction, because the controller needs the asker in its constructor and
        // the asker needs the controller to close it.
        HomeController* screen = nullptr;
        QCoro::Task<std::optional<int>> askChoice(ChoiceQuestion question) override {
            questions.append(question);
            // Closes before answering, so the command resumes with a confirmation in hand on a
            // screen that is already closed. Only its check for that can stop the deletion.
            screen->close();
            co_return homemenu::kConfirm;
        }
    };
    for (const CommandCase& command : kCommands) {
        const QStringList before = snapshot();
        // Declared before the controller that refers to it, and therefore destroyed after it.
        ClosingAsker asker;
        HomeController other({database.query(), database.database(), *journal, *notifications,
                              *preferences, clipboard, *clock, appInfo, kServerBase},
                             asker, interactions);
        asker.screen = &other;
        run((other.*command.command)());
        EXPECT_EQ(asker.questions.size(), 1) << command.name;
        // The picture covers rows, settings and token, so nothing may have happened in any step,
        // not only in the deletes.
        EXPECT_EQ(snapshot(), before) << command.name;
    }
    EXPECT_EQ(interactions.loginShown, 0);
}

} // namespace
