/*
 * Checks free play end to end: the first opening, judging and counting answers, the stored totals,
 * shuffling, the daily completion flag and the champion line. Most tests call openWith first,
 * which queues both replies and waits for them, then press answers and read the controller's
 * state. Others set preferences or the clock and call a single controller step directly. The
 * counts live both in the controller and in the preferences, so several tests check the two
 * together.
 */
#include "trivia_fixture.h"

#include "trivia/trivia_score.h"

using nlohmann::json;
using namespace trivia_test;

TEST_F(TriviaTest, firstOpeningShowsZeroCountsAFreePlayQuestionAndTheOpenBoard) {
    openWith();

    EXPECT_EQ(trivia().correctCount(), 0);
    EXPECT_EQ(trivia().incorrectCount(), 0);
    EXPECT_EQ(trivia()._winRate(), "0%");
    EXPECT_FALSE(trivia().isCompletedToday());
    EXPECT_FALSE(trivia().isChallengeMode());
    EXPECT_EQ(trivia().championLine(), "No one has played yet. Claim the title!");
    EXPECT_EQ(trivia().category(), "Mathematics");
    EXPECT_EQ(trivia().questionText(), "What is 2 + 2?");
    QStringList options = trivia().options();
    // The options arrive shuffled, so they are sorted before comparing. The order is that of text,
    // not numbers, which puts "22" before "3".
    options.sort();
    EXPECT_EQ(options, QStringList({"22", "3", "4", "5"}));
    EXPECT_FALSE(trivia().isAnswered());

    ASSERT_EQ(questionService.requests().size(), 1);
    const RecordedRequest& get = questionService.requests().first();
    EXPECT_EQ(get.method, "GET");
    EXPECT_EQ(get.path, "/v2/questions?limit=1");
    // The fixture holds a session token, but it must not go to the public question service.
    EXPECT_FALSE(get.hasHeader("Authorization"));

    const QList<RecordedRequest> champ = requestsFor("GETDAILYCHAMP");
    ASSERT_EQ(champ.size(), 1);
    EXPECT_EQ(champ.first().method, "POST");
    // The date is the fixture clock's day in Berlin, not the date of the machine running the test.
    EXPECT_EQ(champ.first().body, R"({"targetDate":"2025-03-10"})");
    EXPECT_EQ(champ.first().header("Content-Type"), "application/json; charset=utf-8");
}

TEST_F(TriviaTest, winRateIsTheNearestWholePercentWithHalvesAwayFromZero) {
    const struct {
        qint64 correct;
        qint64 incorrect;
        const char* rate;
    } cases[] = {
        {0, 0, "0%"}, {3, 1, "75%"}, {1, 2, "33%"}, {1, 1, "50%"},
        {1, 7, "13%"}, // 12.5 rounds up
        {2, 1, "67%"}, {0, 4, "0%"}, {5, 0, "100%"},
    };
    // Each case overwrites both stored counts and reloads them, so no case depends on the one
    // before. With 2 right and 1 wrong the rate is 66.7, shown as 67%; with no answers at all it
    // is 0%, although there is no total to divide by.
    for (const auto& c : cases) {
        preferences->setInt(prefkeys::kTriviaCorrect, c.correct);
        preferences->setInt(prefkeys::kTriviaIncorrect, c.incorrect);
        trivia()._loadLocalStats();
        EXPECT_EQ(trivia()._winRate(), QString::fromLatin1(c.rate))
            << c.correct << " of " << c.correct + c.incorrect;
    }
}

TEST_F(TriviaTest, freePlayAnswersAreJudgedCountedAndStoredAndASecondAnswerIsIgnored) {
    // Stored before the screen opens, because opening is what loads the counts; the first right
    // answer then makes 4.
    preferences->setInt(prefkeys::kTriviaCorrect, 3);
    openWith();
    ASSERT_EQ(trivia().correctCount(), 3);

    answer(true);
    EXPECT_TRUE(trivia().isAnswered());
    EXPECT_EQ(trivia().feedback(), "Correct! Well done.");
    EXPECT_EQ(trivia().feedbackTone(), FeedbackTone::Right);
    EXPECT_EQ(trivia().correctCount(), 4);
    EXPECT_EQ(preferences->getInt(prefkeys::kTriviaCorrect), 4);

    // Any option pressed again, the wrong ones included, changes nothing.
    for (const QString& option : trivia().options())
        trivia()._checkAnswer(option);
    EXPECT_EQ(trivia().correctCount(), 4);
    EXPECT_EQ(trivia().incorrectCount(), 0);
    EXPECT_EQ(trivia().feedback(), "Correct! Well done.");
    // The key for wrong answers stays absent, rather than zero, until the first wrong answer is
    // counted.
    EXPECT_FALSE(preferences->getInt(prefkeys::kTriviaIncorrect).has_value());

    // The next reply has to be queued before _nextQuestion asks for it.
    questionService.enqueueJson(
        QByteArray::fromStdString(publicQuestion("Capital of Peru?", "Lima", "Geography").dump()));
    run(trivia()._nextQuestion());
    EXPECT_FALSE(trivia().isAnswered());
    EXPECT_EQ(trivia().questionText(), "Capital of Peru?");
    answer(false);
    EXPECT_EQ(trivia().feedback(), "Incorrect. The right answer was: Lima");
    EXPECT_EQ(trivia().feedbackTone(), FeedbackTone::Wrong);
    EXPECT_EQ(trivia().incorrectCount(), 1);
    EXPECT_EQ(preferences->getInt(prefkeys::kTriviaIncorrect), 1);
    // Four right and one wrong make 4 of 5, or 80%.
    EXPECT_EQ(trivia()._winRate(), "80%");
}

TEST_F(TriviaTest, answersAreComparedExactlyWithCase) {
    openWith();
    // The trailing space alone makes this differ from the right answer "4"; nothing is trimmed
    // before the comparison.
    trivia()._checkAnswer(QStringLiteral("4 "));
    EXPECT_EQ(trivia().feedbackTone(), FeedbackTone::Wrong);
    EXPECT_EQ(trivia().incorrectCount(), 1);
}

TEST_F(TriviaTest, theQuestionReplyIsDecodedByItsCharset) {
    openWith();
    ScriptedReply latin1;
    latin1.contentType = "application/json; charset=ISO-8859-1";
    // In ISO-8859-1 the single bytes E9 and EF are é and ï, but in these places they are not valid
    // UTF-8, so the expected text appears only if the charset of the content type is honoured. A
    // hex escape runs on through any following hex digit; here a backslash and a "v" end the two
    // escapes.
    latin1.body = "[{\"category\":\"Caf\xE9\",\"question\":{\"text\":\"Na\xEFve?\"},"
                  "\"correctAnswer\":\"Oui\",\"incorrectAnswers\":[\"Non\"]}]";
    questionService.enqueue(latin1);
    run(trivia()._fetchArcadeQuestion());
    EXPECT_EQ(trivia().category(), QString::fromUtf8("Café"));
    EXPECT_EQ(trivia().questionText(), QString::fromUtf8("Naïve?"));
}

TEST_F(TriviaTest, optionsAreShuffledFreshForEveryQuestion) {
    const TriviaQuestion question{"C", "Q", "A", {"B", "C", "D"}};
    // The fixed seed gives the same 200 shuffles on every run, so the count of orders below cannot
    // vary by chance.
    QRandomGenerator random(7);
    QSet<QString> orders;
    for (int i = 0; i < 200; ++i) {
        const QStringList options = shuffledOptions(question, random);
        ASSERT_EQ(options.size(), 4);
        QStringList sorted = options;
        sorted.sort();
        // Sorting back to A, B, C, D shows that a shuffle neither loses nor repeats an option.
        ASSERT_EQ(sorted, QStringList({"A", "B", "C", "D"}));
        orders.insert(options.join(','));
    }
    // All 24 orders turn up; the right answer is not stuck at the end.
    EXPECT_EQ(orders.size(), 24);
}

TEST_F(TriviaTest, completionOfTodayDisablesTheChallengeAndAnyOtherDayDoesNot) {
    // The absent case must stay first: it writes nothing and does not clear the preference, so
    // after another case it would read that case's date.
    const struct {
        std::optional<QString> stored;
        bool completed;
    } cases[] = {
        {std::nullopt, false},
        {QStringLiteral("2025-03-09"), false},
        {QStringLiteral("2025-03-10"), true},
    };
    for (const auto& c : cases) {
        if (c.stored)
            preferences->setString(prefkeys::kTriviaLastCompleted, *c.stored);
        trivia()._checkDailyCompletion();
        EXPECT_EQ(trivia().isCompletedToday(), c.completed) << c.stored.value_or("absent").toStdString();
    }
}

TEST_F(TriviaTest, todayIsTheLocalDateOfTheClock) {
    // 23:30 UTC on 9 March is already 10 March in Berlin.
    clock->setNow(QDateTime(QDate(2025, 3, 9), QTime(23, 30), QTimeZone::utc()));
    // Berlin is one hour ahead of UTC in early March, so the instant is 00:30 on the 10th; the
    // date taken straight from the UTC value would be the 9th.
    EXPECT_EQ(trivia()._todayStr(), "2025-03-10");
}

TEST_F(TriviaTest, championLineShowsTheServersChampion) {
    // The reply carries only the score and the time, so the 30 in the expected line is supplied by
    // the controller.
    openWith(success({{"champName", "Ann"}, {"score", 27}, {"time", 95}}));
    EXPECT_EQ(trivia().championLine(), "Ann - 27/30 in 95s");
}
