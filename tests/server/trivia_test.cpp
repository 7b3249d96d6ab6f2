/*
 * Checks the daily trivia challenge through requests to a test server: which questions a day gets,
 * who leads its board, which scores count, and what the public question list returns. Scores go in
 * through submit and are read back with GETDAILYCHAMP, so these tests see just what the replies
 * show. The QuestionBank tests need no server and build a TriviaBank directly, from the shipped
 * file or from JSON made in the test.
 */
#include "server_fixture.h"

#include <httplib.h>

#include <set>

using namespace jotvale::server;
using namespace jotvale::server::testing;

namespace {

class TriviaTest : public ServerFixture {
protected:
    // startTime is 2025-03-01.
    Reply submit(const Device& who, std::int64_t correct, std::int64_t seconds,
                 const std::string& day = "2025-03-01") {
        Json score;
        score["TargetDate"] = day;
        score["UserId"] = who.userId;
        score["UserName"] = "User " + std::to_string(who.userId);
        score["CorrectCount"] = correct;
        score["ElapsedSeconds"] = seconds;
        // The token travels apart from the UserId in the score, so a test can send one user's id
        // with another's token.
        return call("SUBMITTRIVIASCORE", "payloadJson", score, who.token);
    }
    Reply plain(const std::string& operation, const std::string& day) {
        return post(operation, Json{{"targetDate", day}}.dump());
    }
};

TEST_F(TriviaTest, theDaysThirtyQuestionsAreFixedByTheDate) {
    // Only the first of March is seeded; the second is asked for below without it and must be
    // answered all the same.
    ASSERT_TRUE(plain("SEEDDAILYTRIVIA", "2025-03-01").ok());
    const Reply first = plain("GETDAILYCHALLENGE", "2025-03-01");
    const Reply again = plain("GETDAILYCHALLENGE", "2025-03-01");
    const Reply unseeded = plain("GETDAILYCHALLENGE", "2025-03-02");
    ASSERT_TRUE(first.ok() && again.ok() && unseeded.ok());

    const Json& data = first.inner["data"];
    ASSERT_EQ(data.size(), 30u);
    std::set<std::string> questions;
    for (const Json& q : data) {
        EXPECT_TRUE(q["category"].is_string());
        EXPECT_TRUE(q["correctAnswer"].is_string());
        EXPECT_EQ(q["incorrectAnswers"].size(), 3u);
        questions.insert(q["question"].get<std::string>());
    }
    EXPECT_EQ(questions.size(), 30u);
    EXPECT_EQ(again.inner["data"], data);
    EXPECT_NE(unseeded.inner["data"], data);

    // The choice is a function of the date and the bank alone, not of this server's history.
    const TriviaBank bank = TriviaBank::load(JOTVALE_SERVER_QUESTIONS_FILE);
    // The picks are indices into bank.questions(), here from a bank loaded separately from the
    // server's. The loop compares position by position, so the order is fixed by the date as well.
    const auto picked = bank.pickForDay("2025-03-01");
    ASSERT_EQ(picked.size(), 30u);
    for (std::size_t i = 0; i < picked.size(); ++i)
        EXPECT_EQ(data[i]["question"], bank.questions()[picked[i]].question);
}

TEST_F(TriviaTest, championHasMostCorrectThenFewestSecondsThenTheEarliestScore) {
    const Reply empty = plain("GETDAILYCHAMP", "2025-03-01");
    ASSERT_TRUE(empty.ok());
    EXPECT_TRUE(empty.inner["champName"].is_null());

    // Fewer is quickest at 60 seconds but loses with 25 correct. Of the three with 27, Slow drops
    // out at 300 seconds, and Fast and FastToo tie at 150, so Fast wins by having been submitted
    // first.
    const struct {
        const char* name;
        int correct;
        int seconds;
    } scores[] = {
        {"Slow", 27, 300},
        {"Fewer", 25, 60},
        {"Fast", 27, 150},
        {"FastToo", 27, 150},
    };
    for (const auto& s : scores) {
        ASSERT_TRUE(submit(device(s.name, "W"), s.correct, s.seconds).ok()) << s.name;
        // Sets the scores apart in time; without this the tie between Fast and FastToo would have
        // no earlier score to settle it.
        advance(1'000'000);
    }
    const Reply champ = plain("GETDAILYCHAMP", "2025-03-01");
    ASSERT_TRUE(champ.ok());
    EXPECT_EQ(champ.inner["champName"], "Fast");
    EXPECT_EQ(champ.inner["score"], 27);
    EXPECT_EQ(champ.inner["time"], 150);
    EXPECT_TRUE(plain("GETDAILYCHAMP", "2025-03-02").inner["champName"].is_null());
}

TEST_F(TriviaTest, onlyTheFirstScoreOfTheDayCountsAndASecondIsAnsweredAsAccepted) {
    const Device ann = device("Ann", "W");
    ASSERT_TRUE(submit(ann, 10, 100).ok());
    // A retry after a lost reply must not be refused, but it must not replace the first score.
    EXPECT_TRUE(submit(ann, 30, 5).ok());
    const Reply champ = plain("GETDAILYCHAMP", "2025-03-01");
    // The retry, 30 correct in 5 seconds, is better on both counts, so 10 and 100 can only come
    // from the first score.
    EXPECT_EQ(champ.inner["score"], 10);
    EXPECT_EQ(champ.inner["time"], 100);
    // The next day is a new board.
    EXPECT_TRUE(submit(ann, 30, 5, "2025-03-02").ok());
}

TEST_F(TriviaTest, scoresNeedTheirOwnUsersSessionAndADateNearToday) {
    const Device ann = device("Ann", "W");
    const Device bob = device("Bob", "W");
    // Copies of Ann's device keep her user id and change the token alone, so the token must be the
    // reason for the refusal.
    Device annWithBobsToken = ann;
    annWithBobsToken.token = bob.token;
    Device noToken = ann;
    noToken.token = "";
    for (const Device* who : {&annWithBobsToken, &noToken})
        EXPECT_EQ(submit(*who, 30, 1).inner["status"], "ERROR");
    EXPECT_EQ(submit(ann, 30, 1, "2025-03-05").inner["status"], "ERROR");
    // An error reply is not enough: a refused score that was stored all the same would show up
    // here as a champion.
    EXPECT_TRUE(plain("GETDAILYCHAMP", "2025-03-01").inner["champName"].is_null());
}

TEST_F(TriviaTest, publicQuestionServiceAnswersInItsOwnShape) {
    httplib::Client client("127.0.0.1", port());
    auto one = client.Get("/v2/questions?limit=1");
    // The result is false when no reply arrived, and it must not be dereferenced then.
    ASSERT_TRUE(one);
    EXPECT_EQ(one->status, 200);
    EXPECT_EQ(one->get_header_value("Content-Type"), "application/json; charset=utf-8");
    const Json list = Json::parse(one->body);
    ASSERT_TRUE(list.is_array());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_TRUE(list[0]["category"].is_string());
    EXPECT_TRUE(list[0]["question"]["text"].is_string());
    EXPECT_TRUE(list[0]["correctAnswer"].is_string());
    EXPECT_EQ(list[0]["incorrectAnswers"].size(), 3u);

    auto five = client.Get("/v2/questions?limit=5");
    ASSERT_TRUE(five);
    EXPECT_EQ(Json::parse(five->body).size(), 5u);
    for (const char* bad :
         {"/v2/questions?limit=0", "/v2/questions?limit=51", "/v2/questions?limit=two"}) {
        auto reply = client.Get(bad);
        ASSERT_TRUE(reply) << bad;
        EXPECT_EQ(reply->status, 400) << bad;
    }
}

TEST(QuestionBank, shippedBankIsLargeVariedAndWellFormed) {
    // load() itself refuses duplicates, missing fields and repeated answers.
    const TriviaBank bank = TriviaBank::load(JOTVALE_SERVER_QUESTIONS_FILE);
    EXPECT_GE(bank.questions().size(), 300u);
    std::set<std::string> categories;
    for (const auto& q : bank.questions())
        categories.insert(q.category);
    EXPECT_GE(categories.size(), 5u);
}

TEST(QuestionBank, refusesFaultyQuestions) {
    // Puts the question under test behind thirty good ones, as many as a day takes, so that it is
    // the only difference between the banks.
    const auto bankWith = [](const Json& faulty) {
        Json questions = Json::array();
        for (int i = 0; i < 30; ++i)
            questions.push_back(Json{{"category", "Test"},
                                     {"question", "Question " + std::to_string(i)},
                                     {"correctAnswer", "right"},
                                     {"incorrectAnswers", {"a", "b", "c"}}});
        questions.push_back(faulty);
        return Json{{"questions", questions}};
    };
    const Json good = {{"category", "Test"},
                       {"question", "Extra"},
                       {"correctAnswer", "right"},
                       {"incorrectAnswers", {"a", "b", "c"}}};
    // The unchanged question must load first; otherwise the refusals below could have a cause
    // other than the one change made to each copy.
    EXPECT_NO_THROW(TriviaBank::fromJson(bankWith(good)));

    Json twoWrong = good, sameAnswer = good, duplicate = good, noCategory = good;
    twoWrong["incorrectAnswers"] = {"a", "b"};
    // "Right" differs from the correct answer "right" in case alone, as "question 3" does from the
    // loop's "Question 3", so both comparisons must ignore case.
    sameAnswer["incorrectAnswers"] = {"a", "Right", "c"};
    duplicate["question"] = "question 3";
    noCategory.erase("category");
    for (const Json& faulty : {twoWrong, sameAnswer, duplicate, noCategory})
        EXPECT_THROW(TriviaBank::fromJson(bankWith(faulty)), std::runtime_error) << faulty.dump();
}

} // namespace
