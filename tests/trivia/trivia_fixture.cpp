/*
 * Builds a DailyTriviaController on test doubles and two loopback servers, and drives it for the
 * trivia tests. The constructor wires the services. The helpers queue scripted replies first and
 * then trigger the controller action that fetches them, and requestsFor reads back what the sync
 * server received. The fixture and the controller share one settable clock, so advancing it here
 * moves the controller's time as well.
 */
#include "trivia_fixture.h"

#include <QTest>


TriviaTest::TriviaTest()
    : clock(std::make_shared<SettableClock>(
          QDateTime(QDate(2025, 3, 10), QTime(12, 0), QTimeZone("Europe/Berlin")),
          QByteArray("Europe/Berlin")))
    , preferences(std::make_shared<SettingsPreferencesStore>()) {
    sessionTokens->token = QStringLiteral("session-token-42");
    asker.pressFirstButtonByDefault = true;
    ServerAccess access{preferences,
                        sessionTokens,
                        std::make_shared<NetworkHttpClient>(),
                        clock,
                        std::make_shared<FixedAppInfo>(),
                        server.baseUrl()};
    // The controller is the fixture's last member, so it is destroyed before the asker and the
    // servers it was built with.
    controller = std::make_unique<DailyTriviaController>(
        TriviaServices{std::move(access), questionService.baseUrl()}, asker);
}

TriviaTest::~TriviaTest() = default;

void TriviaTest::waitUntil(const std::function<bool()>& done) {
    // A failed ASSERT returns from this helper only; the calling test runs on.
    ASSERT_TRUE(QTest::qWaitFor(done, 10000)) << "the state never arrived";
}

void TriviaTest::openWith(const nlohmann::json& champion) {
    server.enqueueJson(trivia_test::envelope(champion));
    questionService.enqueueJson(QByteArray::fromStdString(trivia_test::publicQuestion().dump()));
    trivia().open();
    settle();
    ASSERT_FALSE(trivia().isLoading());
    ASSERT_FALSE(trivia().isChampionLoading());
}

void TriviaTest::startChallengeWith(const QByteArray& challengeBody, int status) {
    // The seed reply comes first and succeeds; only the challenge reply takes the caller's body
    // and status.
    server.enqueueJson(trivia_test::envelope(trivia_test::success({{"count", 30}})));
    server.enqueueJson(challengeBody, status);
    run(trivia()._startDailyChallenge());
}

void TriviaTest::answer(bool right) {
    const QString correct = trivia().correctAnswer();
    for (const QString& option : trivia().options()) {
        // Takes the first option whose correctness equals `right`; for a wrong answer that is
        // whichever wrong option the shuffle put first.
        if ((option == correct) == right) {
            trivia()._checkAnswer(option);
            return;
        }
    }
    FAIL() << "no option to answer with";
}

void TriviaTest::playChallenge(int right, qint64 millisecondsEach) {
    for (int i = 0; i < DailyTriviaController::kChallengeLength; ++i) {
        ASSERT_EQ(trivia().position(), i);
        clock->advance(millisecondsEach);
        // With `right` = 27, questions 0 to 26 are answered right and 27 to 29 wrong.
        answer(i < right);
        if (i < DailyTriviaController::kChallengeLength - 1)
            run(trivia()._nextQuestion());
    }
}

QList<RecordedRequest> TriviaTest::requestsFor(const QString& operation) const {
    QList<RecordedRequest> found;
    for (const RecordedRequest& request : server.requests())
        if (request.path == ("/MobileSync.aspx/" + operation).toUtf8())
            found.append(request);
    return found;
}
