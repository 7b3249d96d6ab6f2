/*
 * Drives DailyTriviaController through the daily challenge against scripted servers: start, thirty
 * answers, score submission and return to free play. openWith and startChallenge bring the screen
 * into the challenge, playChallenge answers up to the submit step, and _nextQuestion or
 * _submitChallengeScore then sends the score. Replies are queued before the call that uses them,
 * in the order of the requests: submission first, champion second. Elapsed seconds come from the
 * settable clock, so a test sets them by advancing it.
 */
#include "trivia_fixture.h"

using nlohmann::json;
using namespace trivia_test;

namespace {

// The score object sent in a SUBMITTRIVIASCORE body, as its JSON text.
std::string sentScoreText(const RecordedRequest& request) {
    // payloadJson is a string that itself holds JSON. It is returned unparsed, so a comparison
    // with it also fixes the order of the members and the lack of spaces.
    const json body = json::parse(request.body.toStdString());
    return body.at("payloadJson").get<std::string>();
}

} // namespace

TEST_F(TriviaTest, aChallengeRunsFromSeedToScoreAndBackToFreePlay) {
    // Counts other than zero, so that a challenge answer added to them, or a reset, would show in
    // the checks below.
    preferences->setInt(prefkeys::kCurrentUserId, 42);
    preferences->setInt(prefkeys::kTriviaCorrect, 5);
    preferences->setInt(prefkeys::kTriviaIncorrect, 2);
    openWith();
    startChallenge();

    const QList<RecordedRequest> seed = requestsFor("SEEDDAILYTRIVIA");
    const QList<RecordedRequest> fetch = requestsFor("GETDAILYCHALLENGE");
    ASSERT_EQ(seed.size(), 1);
    ASSERT_EQ(fetch.size(), 1);
    EXPECT_EQ(seed.first().body, R"({"targetDate":"2025-03-10"})");
    EXPECT_EQ(fetch.first().body, R"({"targetDate":"2025-03-10"})");
    // The opening's champion request is at index 0. Seed at 1 and fetch at 2 prove the order: the
    // day is seeded before its questions are asked for.
    ASSERT_GE(server.requests().size(), 3);
    EXPECT_TRUE(server.requests().at(1).path.endsWith("SEEDDAILYTRIVIA"));
    EXPECT_TRUE(server.requests().at(2).path.endsWith("GETDAILYCHALLENGE"));

    ASSERT_TRUE(trivia().isChallengeMode());
    EXPECT_FALSE(trivia().isLoading());
    EXPECT_EQ(trivia().position(), 0);
    EXPECT_EQ(trivia().questionText(), "Question 1");
    EXPECT_EQ(trivia().category(), "Science");
    EXPECT_TRUE(trivia().isTickerRunning());
    EXPECT_TRUE(trivia().stopwatch().isRunning());

    // 27 right in 95.9 seconds, the last answer arriving at 95.9 s.
    playChallenge(27, 95'900 / 30);
    // 95'900 / 30 is cut to 3196, and thirty steps of that make 95'880 ms; the 20 ms added here
    // complete the 95'900.
    clock->advance(95'900 - (95'900 / 30) * 30);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(trivia().position(), 29);
    EXPECT_EQ(trivia().challengeScore(), 27);
    EXPECT_TRUE(trivia().isSubmitStep());
    // Challenge answers leave the free-play counts alone.
    EXPECT_EQ(trivia().correctCount(), 5);
    EXPECT_EQ(trivia().incorrectCount(), 2);
    EXPECT_EQ(preferences->getInt(prefkeys::kTriviaCorrect), 5);
    EXPECT_EQ(preferences->getInt(prefkeys::kTriviaIncorrect), 2);

    // The server gives out its replies in queue order: the first answers the submission, the
    // second the champion request that follows an accepted score. The free-play question comes
    // from the other server, which has its own queue.
    server.enqueueJson(envelope(success()));
    server.enqueueJson(envelope(success({{"champName", "Ann"}, {"score", 27}, {"time", 95}})));
    questionService.enqueueJson(QByteArray::fromStdString(publicQuestion("After").dump()));
    run(trivia()._nextQuestion());

    const QList<RecordedRequest> submits = requestsFor("SUBMITTRIVIASCORE");
    ASSERT_EQ(submits.size(), 1);
    // 95.9 seconds are sent as 95: the part second is cut off, not rounded up to 96. The notice
    // below shows the same number.
    EXPECT_EQ(sentScoreText(submits.first()),
              R"({"TargetDate":"2025-03-10","UserId":42,"UserName":"User 42",)"
              R"("CorrectCount":27,"ElapsedSeconds":95})");
    EXPECT_EQ(submits.first().header("Authorization"), "Bearer session-token-42");
    EXPECT_EQ(submits.first().header("Content-Type"), "application/json; charset=utf-8");

    ASSERT_EQ(asker.questions.size(), 1);
    EXPECT_EQ(asker.questions.first().title, "Challenge Complete!");
    EXPECT_EQ(asker.questions.first().text, "You scored 27/30 in 95 seconds.");
    ASSERT_EQ(asker.questions.first().buttons.size(), 1);
    EXPECT_EQ(asker.questions.first().buttons.first().label, "Return to Arcade");
    // Its one button is the default, so Enter dismisses the notice.
    EXPECT_EQ(asker.questions.first().defaultAnswer,
              asker.questions.first().buttons.first().answer);

    EXPECT_EQ(preferences->getString(prefkeys::kTriviaLastCompleted), "2025-03-10");
    EXPECT_FALSE(trivia().isChallengeMode());
    EXPECT_TRUE(trivia().isCompletedToday());
    EXPECT_FALSE(trivia().isTickerRunning());
    EXPECT_EQ(requestsFor("GETDAILYCHAMP").size(), 2);
    EXPECT_EQ(trivia().championLine(), "Ann - 27/30 in 95s");
    // "Return to Arcade" loaded a free-play question.
    EXPECT_EQ(trivia().questionText(), "After");
    EXPECT_FALSE(trivia().isAnswered());
    // Another start on the same day is not offered.
    run(trivia()._startDailyChallenge());
    EXPECT_EQ(requestsFor("SEEDDAILYTRIVIA").size(), 1);
}

TEST_F(TriviaTest, theStopwatchStopsAtTheSubmissionAndTheTickerRedrawsEverySecond) {
    openWith();
    startChallenge();
    int redraws = 0;
    QObject::connect(&trivia(), &DailyTriviaController::changed, [&redraws] { ++redraws; });
    // The ticker is a real one-second timer; its only effect is a redraw.
    waitUntil([&redraws] { return redraws >= 1; });

    // The stopwatch reads the settable clock, so the real second waited for above does not count:
    // 12'345 ms give 12 whole seconds.
    clock->advance(12'345);
    EXPECT_EQ(trivia().stopwatch().elapsedSeconds(), 12);
    playChallenge(0, 0);
    server.enqueueJson(envelope(success()));
    server.enqueueJson(envelope(success({{"champName", nullptr}})));
    asker.answers.push_back(std::nullopt); // dismissed
    run(trivia()._submitChallengeScore());
    // A minute after the submission the reading must still be 12; a stopwatch left running would
    // show 72.
    clock->advance(60'000);
    EXPECT_EQ(trivia().stopwatch().elapsedSeconds(), 12);
    EXPECT_FALSE(trivia().isTickerRunning());
}

TEST_F(TriviaTest, withoutAUserTheScoreIsSentForUserZero) {
    openWith();
    startChallenge();
    // No user id is stored, so the id falls back to 0 and the name is built from it. The clock
    // stands still during play, hence ElapsedSeconds 0.
    playChallenge(30, 0);
    server.enqueueJson(envelope(success()));
    server.enqueueJson(envelope(success({{"champName", nullptr}})));
    run(trivia()._submitChallengeScore());
    const QList<RecordedRequest> submits = requestsFor("SUBMITTRIVIASCORE");
    ASSERT_EQ(submits.size(), 1);
    EXPECT_EQ(sentScoreText(submits.first()),
              R"({"TargetDate":"2025-03-10","UserId":0,"UserName":"User 0",)"
              R"("CorrectCount":30,"ElapsedSeconds":0})");
}

TEST_F(TriviaTest, aQuestionWithoutCategoryShowsChallenge) {
    json data = challengeData();
    // A category left out and one that is null must both give the fallback. The third question
    // keeps its own, which shows that the fallback does not stick.
    data[0].erase("category");
    data[1]["category"] = nullptr;
    openWith();
    startChallengeWith(envelope(success({{"data", data}})));
    ASSERT_TRUE(trivia().isChallengeMode());
    EXPECT_EQ(trivia().category(), "Challenge");
    answer(true);
    run(trivia()._nextQuestion());
    EXPECT_EQ(trivia().category(), "Challenge");
    answer(true);
    run(trivia()._nextQuestion());
    EXPECT_EQ(trivia().category(), "Science");
}

TEST_F(TriviaTest, challengeQuestionsAreTakenInTheServersOrderWithTheirOwnOptions) {
    openWith();
    startChallenge();
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(trivia().questionText(), QStringLiteral("Question %1").arg(n));
        QStringList options = trivia().options();
        // Sorted because the order in which the options are offered is not checked here, only that
        // the right answer and its three wrong ones are there.
        options.sort();
        EXPECT_EQ(options, QStringList({QStringLiteral("Right %1").arg(n),
                                        QStringLiteral("Wrong %1 a").arg(n),
                                        QStringLiteral("Wrong %1 b").arg(n),
                                        QStringLiteral("Wrong %1 c").arg(n)}));
        EXPECT_FALSE(trivia().isSubmitStep());
        // Questions 1 and 3 are answered right and 2 wrong, which gives the score of 2 checked
        // after the loop.
        answer(n % 2 == 1);
        run(trivia()._nextQuestion());
    }
    EXPECT_EQ(trivia().challengeScore(), 2);
}

TEST_F(TriviaTest, aDismissedCompletionNoticeLeavesTheLastQuestionInFreePlay) {
    openWith();
    startChallenge();
    playChallenge(10, 0);
    server.enqueueJson(envelope(success()));
    server.enqueueJson(envelope(success({{"champName", nullptr}})));
    asker.answers.push_back(std::nullopt); // dismissed
    run(trivia()._nextQuestion());

    EXPECT_FALSE(trivia().isChallengeMode());
    EXPECT_TRUE(trivia().isCompletedToday());
    EXPECT_EQ(trivia().questionText(), "Question 30");
    EXPECT_TRUE(trivia().isAnswered());
    EXPECT_FALSE(trivia().isSubmitStep()); // the button reads "Next Question" again
    // The one request is the opening's: dismissing the notice, unlike pressing its button, loads
    // no new question.
    EXPECT_EQ(questionService.requests().size(), 1);

    questionService.enqueueJson(QByteArray::fromStdString(publicQuestion("Free again").dump()));
    run(trivia()._nextQuestion());
    EXPECT_EQ(questionService.requests().size(), 2);
    EXPECT_EQ(trivia().questionText(), "Free again");
    EXPECT_EQ(requestsFor("SUBMITTRIVIASCORE").size(), 1);
}

TEST_F(TriviaTest, aSecondSubmitPressWhileOneRunsStartsNothing) {
    openWith();
    startChallenge();
    playChallenge(20, 0);
    server.enqueueJson(envelope(success()));
    server.enqueueJson(envelope(success({{"champName", nullptr}})));
    // The task starts at the call, not when run waits for it, so isSubmitting is already true on
    // the next line. The two presses that follow overlap this submission and must return without
    // sending a second one.
    auto first = trivia()._nextQuestion();
    EXPECT_TRUE(trivia().isSubmitting());
    run(trivia()._nextQuestion());
    run(trivia()._submitChallengeScore());
    run(std::move(first));
    EXPECT_EQ(requestsFor("SUBMITTRIVIASCORE").size(), 1);
    EXPECT_EQ(asker.questions.size(), 1);
    EXPECT_FALSE(trivia().isSubmitting());
}

TEST_F(TriviaTest, leavingDuringTheChallengeFetchStartsNoChallenge) {
    openWith();
    // The hook runs when the request has arrived but before its reply goes out, so the screen
    // closes while the fetch is in flight and the reply must change nothing.
    server.setBeforeReply([this](const RecordedRequest& request) {
        if (request.path.endsWith("GETDAILYCHALLENGE"))
            trivia().close();
    });
    startChallenge();
    EXPECT_FALSE(trivia().isChallengeMode());
    EXPECT_FALSE(trivia().isTickerRunning());
    EXPECT_TRUE(trivia().isLoading()); // nothing changed after the screen closed
}

TEST_F(TriviaTest, leavingMidChallengeAbandonsItWithoutSendingAnything) {
    openWith();
    startChallenge();
    // Leaves the challenge at its submit step, where the next press would send the score. Without
    // the close, the late click below would therefore reach the server.
    playChallenge(5, 100);
    trivia().close();
    EXPECT_FALSE(trivia().isTickerRunning());
    EXPECT_FALSE(trivia().stopwatch().isRunning());
    // A click that was already on its way reaches nothing.
    run(trivia()._nextQuestion());
    EXPECT_TRUE(requestsFor("SUBMITTRIVIASCORE").isEmpty());
    EXPECT_FALSE(preferences->getString(prefkeys::kTriviaLastCompleted).has_value());
}

TEST_F(TriviaTest, aScoreAcceptedAfterTheScreenClosedIsStillRemembered) {
    openWith();
    startChallenge();
    playChallenge(30, 0);
    server.setBeforeReply([this](const RecordedRequest& request) {
        if (request.path.endsWith("SUBMITTRIVIASCORE"))
            trivia().close();
    });
    // Just the submission gets a reply, because no champion request follows once the screen is
    // closed. The day is stored all the same, since the score was accepted.
    server.enqueueJson(envelope(success()));
    run(trivia()._submitChallengeScore());
    EXPECT_EQ(preferences->getString(prefkeys::kTriviaLastCompleted), "2025-03-10");
    EXPECT_TRUE(asker.questions.isEmpty());
    EXPECT_EQ(requestsFor("GETDAILYCHAMP").size(), 1); // only the opening's
}

TEST_F(TriviaTest, theDateSentIsTheDateRemembered) {
    openWith();
    startChallenge();
    playChallenge(30, 0);
    // The reply arrives after midnight; the score was for the day it was sent on.
    server.setBeforeReply([this](const RecordedRequest& request) {
        // The hook sees the champion request too, so the path picks out the submission. From here
        // the clock reads 2025-03-11, and a date taken from it after the reply would be a day
        // late.
        if (request.path.endsWith("SUBMITTRIVIASCORE"))
            clock->setNow(QDateTime(QDate(2025, 3, 11), QTime(0, 0, 5),
                                    QTimeZone("Europe/Berlin")));
    });
    server.enqueueJson(envelope(success()));
    server.enqueueJson(envelope(success({{"champName", nullptr}})));
    run(trivia()._submitChallengeScore());
    EXPECT_EQ(preferences->getString(prefkeys::kTriviaLastCompleted), "2025-03-10");
}
