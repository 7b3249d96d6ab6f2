// Two players of the daily challenge against one real sync server running in this process on a
// free port of 127.0.0.1; the same server answers the free-play questions.

#include "platform/http_client.h"
#include "support/console_capture.h"
#include "support/in_process_server.h"
#include "support/memory_preferences.h"
#include "support/platform_doubles.h"
#include "support/run_task.h"
#include "support/scripted_asker.h"
#include "support/settable_clock.h"
#include "support/temp_folders.h"
#include "sync/accounts_registration.h"
#include "sync/memory_session_token_store.h"
#include "trivia/daily_trivia_controller.h"

#include <gtest/gtest.h>


namespace {

// A player: own preferences, session and clock, registered on the server, with the trivia
// screen's controller.
class Player {
public:
    Player(const QString& baseUrl, const QString& name)
        : preferences(std::make_shared<MemoryPreferences>())
        , clock(std::make_shared<SettableClock>()) {
        access.preferences = preferences;
        access.sessionTokens = std::make_shared<MemorySessionTokenStore>();
        access.http = std::make_shared<NetworkHttpClient>();
        access.clock = clock;
        access.appInfo = std::make_shared<FixedAppInfo>(name);
        access.serverBaseUrl = baseUrl;
        RegistrationController registration(access);
        testsupport::runTask(registration.registerAccount(
            name, name + QStringLiteral("@example.org"), QStringLiteral("pw ") + name));
        // The completion notice's button is pressed.
        notices.pressFirstButtonByDefault = true;
        trivia = std::make_unique<DailyTriviaController>(TriviaServices{access, baseUrl}, notices);
    }

    void open() {
        trivia->open();
        testsupport::runTask(trivia->tasks().idle());
        EXPECT_FALSE(trivia->isLoading());
        EXPECT_FALSE(trivia->isChampionLoading());
    }

    // Plays today's challenge with `right` right answers, taking `seconds` in all, and sends it.
    void play(int right, int seconds) {
        testsupport::runTask(trivia->_startDailyChallenge());
        ASSERT_TRUE(trivia->isChallengeMode()) << trivia->questionText().toStdString();
        for (int i = 0; i < DailyTriviaController::kChallengeLength; ++i) {
            const bool answerRight = i < right;
            for (const QString& option : trivia->options())
                if ((option == trivia->correctAnswer()) == answerRight) {
                    trivia->_checkAnswer(option);
                    break;
                }
            ASSERT_TRUE(trivia->isAnswered());
            if (i == DailyTriviaController::kChallengeLength - 1)
                clock->advance(seconds * 1000LL + 400);
            testsupport::runTask(trivia->_nextQuestion());
        }
    }

    std::shared_ptr<MemoryPreferences> preferences;
    std::shared_ptr<SettableClock> clock;
    ServerAccess access;
    ScriptedAsker notices;

    // The texts of the notices shown, in order.
    QStringList noticeTexts() const {
        QStringList texts;
        for (const ChoiceQuestion& notice : notices.questions)
            texts.append(notice.text);
        return texts;
    }
    std::unique_ptr<DailyTriviaController> trivia;
};

class TriviaServerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.start()); }
    void TearDown() override {
        // The players first: their open keep-alive connections would hold the server's workers.
        players.clear();
        server.stop();
    }

    Player& join(const QString& name) {
        players.push_back(std::make_unique<Player>(server.baseUrl(), name));
        return *players.back();
    }

    InProcessServer server;
    ConsoleCapture console;
    std::vector<std::unique_ptr<Player>> players;
};

TEST_F(TriviaServerTest, twoPlayersShareTheDaysQuestionsAndBothSeeTheBetterScoreAsChampion) {
    Player& ann = join(QStringLiteral("ann"));
    Player& bob = join(QStringLiteral("bob"));
    ASSERT_TRUE(ann.preferences->getInt(prefkeys::kCurrentUserId).has_value());
    ASSERT_NE(ann.preferences->getInt(prefkeys::kCurrentUserId),
              bob.preferences->getInt(prefkeys::kCurrentUserId));

    ann.open();
    bob.open();
    EXPECT_EQ(ann.trivia->championLine(), "No one has played yet. Claim the title!");
    // Free play comes from the server's public question service.
    EXPECT_FALSE(ann.trivia->options().isEmpty());
    EXPECT_EQ(ann.trivia->options().size(), 4);

    ann.play(26, 140);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(ann.noticeTexts(), QStringList({"You scored 26/30 in 140 seconds."}));
    EXPECT_TRUE(ann.trivia->isCompletedToday());
    EXPECT_EQ(ann.trivia->championLine(), "ann - 26/30 in 140s");

    bob.play(28, 95);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(bob.noticeTexts(), QStringList({"You scored 28/30 in 95 seconds."}));
    // The champion's name is the account's, not the "User <id>" the client sends.
    EXPECT_EQ(bob.trivia->championLine(), "bob - 28/30 in 95s");

    testsupport::runTask(ann.trivia->_fetchDailyChamp());
    EXPECT_EQ(ann.trivia->championLine(), "bob - 28/30 in 95s");

    // Both played the same thirty questions: the day's challenge is the server's, not the
    // client's.
    QStringList annQuestions;
    QStringList bobQuestions;
    for (const TriviaQuestion& q : ann.trivia->challengeList())
        annQuestions.append(q.questionText);
    for (const TriviaQuestion& q : bob.trivia->challengeList())
        bobQuestions.append(q.questionText);
    EXPECT_EQ(annQuestions.size(), 30);
    EXPECT_EQ(annQuestions, bobQuestions);
}

} // namespace
