/*
 * Feeds DailyTriviaController bad replies, a dropped connection and an address that does not
 * answer, and checks what the player sees and can still do. Tables of Canned replies are turned
 * into scripted ones by replyOf and served one after another to the same controller, so a case
 * starts from the state that the failure before it left. When a question or challenge is loaded,
 * an error status or a refusal has its own message, while an unreadable reply is shown as a
 * connection problem. The tables for starting and submitting end with good replies, to show that
 * the same action still works.
 */
#include "trivia_fixture.h"

#include <QTcpSocket>

using nlohmann::json;
using namespace trivia_test;

namespace {

const QString kCheckConnection = QStringLiteral("Check your internet connection.");
const QString kChallengeFailed = QStringLiteral("Failed to load today's challenge.");
const QString kSubmitFailed = QStringLiteral("Failed to submit score to server.");

// A reply the test server sends: status, Content-Type and body.
struct Canned {
    // Printed when a check fails. In the challenge table it also decides which message is
    // expected, so the wording of a name matters there.
    const char* name;
    int status;
    QByteArray contentType;
    QByteArray body;
};

ScriptedReply replyOf(const Canned& canned) {
    ScriptedReply reply;
    reply.status = canned.status;
    reply.contentType = canned.contentType;
    reply.body = canned.body;
    return reply;
}

const QByteArray kJson = "application/json; charset=utf-8";

// An address where nothing listens: the request gets no answer at all.
QString deadAddress() {
    // Listening without naming a port takes a free one chosen by the system. The address is put
    // together while the probe still holds the port, and the probe's destructor closes it on
    // return.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort());
}

} // namespace

TEST_F(TriviaTest, freePlayFailuresPutTheirMessageInTheQuestionsPlace) {
    // The body sent with status 500 is a good question, so the status alone must refuse it.
    // QByteArray copies the text behind c_str, so the dumped string need not outlive the
    // initialisation.
    const Canned cases[] = {
        {"status 500", 500, kJson, publicQuestion().dump().c_str()},
        {"status 404", 404, kJson, "[]"},
        {"not JSON", 200, kJson, "<html>busy</html>"},
        {"empty array", 200, kJson, "[]"},
        {"object instead of array", 200, kJson, R"({"question":"x"})"},
        {"question as a string", 200, kJson,
         R"([{"category":"A","question":"Q","correctAnswer":"R","incorrectAnswers":["W"]}])"},
        {"missing correct answer", 200, kJson,
         R"([{"category":"A","question":{"text":"Q"},"incorrectAnswers":["W"]}])"},
        {"wrong answer not a string", 200, kJson,
         R"([{"category":"A","question":{"text":"Q"},"correctAnswer":"R","incorrectAnswers":[1]}])"},
        {"bytes invalid in the named charset", 200, kJson, "[\"\xFF\xFE\"]"},
    };
    openWith();
    for (const Canned& c : cases) {
        questionService.enqueue(replyOf(c));
        run(trivia()._fetchArcadeQuestion());
        // A 200 reply that cannot be read as a question gets the same text as a lost connection;
        // an error status has its own.
        const QString expected = c.status == 200 ? kCheckConnection
                                                 : QStringLiteral("Failed to load question.");
        EXPECT_EQ(trivia().questionText(), expected) << c.name;
        EXPECT_TRUE(trivia().options().isEmpty()) << c.name;
        EXPECT_FALSE(trivia().isLoading()) << c.name;
        EXPECT_FALSE(trivia().isAnswered()) << c.name; // no Next Question button is offered
    }
}

TEST_F(TriviaTest, aFreePlayNetworkFailureAsksToCheckTheConnection) {
    // The real HTTP client is used here instead of a scripted reply, so the failure comes from the
    // connection itself. The sync server and the question service both get a dead address.
    ServerAccess access{preferences, sessionTokens, std::make_shared<NetworkHttpClient>(), clock,
                        std::make_shared<FixedAppInfo>(), deadAddress()};
    DailyTriviaController offline(TriviaServices{access, deadAddress()}, asker);
    ConsoleCapture lines;
    offline.open();
    run(offline.tasks().idle());
    EXPECT_FALSE(offline.isLoading());
    EXPECT_FALSE(offline.isChampionLoading());
    EXPECT_EQ(offline.questionText(), kCheckConnection);
    EXPECT_EQ(offline.championLine(), "No one has played yet. Claim the title!");
    EXPECT_EQ(lines.linesStartingWith("Error fetching champ: ").size(), 1);

    // The challenge cannot start either.
    run(offline._startDailyChallenge());
    EXPECT_EQ(offline.questionText(), kCheckConnection);
    EXPECT_FALSE(offline.isChallengeMode());
}

TEST_F(TriviaTest, aChallengeThatCannotStartLeavesFreePlayAsItWas) {
    // Each variant breaks one thing in an otherwise good set: one question too few, a number among
    // the eighth question's wrong answers, no text in the last question. One bad question must
    // refuse the whole set.
    json short29 = challengeData(29);
    json mistyped = challengeData(30);
    mistyped[7]["incorrectAnswers"] = json::array({"a", 2});
    json noQuestion = challengeData(30);
    noQuestion[29].erase("question");
    json numberCategory = challengeData(30);
    // A category may be missing or null, which shows as "Challenge", but a number in its place
    // spoils the set.
    numberCategory[3]["category"] = 5;

    const Canned cases[] = {
        {"status 500", 500, kJson, envelope(success({{"data", challengeData()}}))},
        {"inner status not SUCCESS", 200, kJson,
         envelope({{"status", "ERROR"}, {"message", "busy"}})},
        {"29 questions", 200, kJson, envelope(success({{"data", short29}}))},
        {"a mistyped wrong answer", 200, kJson, envelope(success({{"data", mistyped}}))},
        {"a question without its text", 200, kJson, envelope(success({{"data", noQuestion}}))},
        {"a category that is a number", 200, kJson,
         envelope(success({{"data", numberCategory}}))},
        {"not JSON", 200, kJson, "Service Unavailable"},
        {"no d member", 200, kJson, R"({"status":"SUCCESS"})"},
        {"d not JSON text", 200, kJson, R"({"d":"{oops"})"},
        {"data missing", 200, kJson, envelope(success())},
        {"data not an array", 200, kJson, envelope(success({{"data", "none"}}))},
    };
    openWith();
    answer(true);
    for (const Canned& c : cases) {
        // A start sends two requests; the seed succeeds here so that the case's reply reaches the
        // fetch.
        server.enqueueJson(envelope(success()));
        server.enqueue(replyOf(c));
        run(trivia()._startDailyChallenge());
        // The expected message follows from the case's name. "29 questions" holds none of the
        // three phrases, so the reply counts as refused and gives kChallengeFailed; "data missing"
        // holds "data" and gives kCheckConnection. The search is case-sensitive.
        const bool refused = std::string_view(c.name).find("JSON") == std::string_view::npos &&
                             std::string_view(c.name).find("d member") == std::string_view::npos &&
                             std::string_view(c.name).find("data") == std::string_view::npos;
        EXPECT_EQ(trivia().questionText(), refused ? kChallengeFailed : kCheckConnection)
            << c.name;
        EXPECT_FALSE(trivia().isChallengeMode()) << c.name;
        EXPECT_FALSE(trivia().isLoading()) << c.name;
        EXPECT_FALSE(trivia().isTickerRunning()) << c.name;
        EXPECT_FALSE(trivia().isCompletedToday()) << c.name; // the start button stays
        // The answered free-play question keeps its feedback and Next Question button.
        EXPECT_TRUE(trivia().isAnswered()) << c.name;
        EXPECT_EQ(trivia().feedback(), "Correct! Well done.") << c.name;
        EXPECT_EQ(trivia().category(), "Mathematics") << c.name;
    }
    // The button can be pressed again, and this time the challenge starts.
    startChallenge();
    EXPECT_TRUE(trivia().isChallengeMode());
    // The 1 is the free-play answer given before the loop: neither the failed starts nor this one
    // touched the count.
    EXPECT_EQ(trivia().correctCount(), 1);
}

TEST_F(TriviaTest, aFailedSubmissionIsNotCountedAsSentAndTheSameButtonRetries) {
    const Canned cases[] = {
        {"status 500", 500, kJson, envelope(success())},
        {"refused", 200, kJson, envelope({{"status", "ERROR"}, {"message", "no"}})},
        {"not JSON", 200, kJson, "oops"},
    };
    preferences->setInt(prefkeys::kCurrentUserId, 7);
    openWith(success({{"champName", "Bob"}, {"score", 12}, {"time", 200}}));
    startChallenge();
    playChallenge(25, 2000);
    // Read before the first press stops the time. The clock does not move in between, so this is
    // the value that each attempt must send.
    const qint64 elapsed = trivia().stopwatch().elapsedSeconds();
    for (const Canned& c : cases) {
        server.enqueue(replyOf(c));
        run(trivia()._nextQuestion());
        EXPECT_EQ(trivia().questionText(), kSubmitFailed) << c.name;
        EXPECT_TRUE(trivia().options().isEmpty()) << c.name;
        EXPECT_TRUE(trivia().isChallengeMode()) << c.name;
        EXPECT_TRUE(trivia().isSubmitStep()) << c.name; // "Submit Score" is still offered
        EXPECT_TRUE(trivia().isAnswered()) << c.name;
        EXPECT_EQ(trivia().position(), 29) << c.name;
        EXPECT_FALSE(trivia().isCompletedToday()) << c.name;
        EXPECT_FALSE(preferences->getString(prefkeys::kTriviaLastCompleted).has_value())
            << c.name;
        EXPECT_TRUE(asker.questions.isEmpty()) << c.name;
        // Thirty seconds pass after each failure, 90 in all. Had the stopwatch gone on, the first
        // and last bodies compared below would differ.
        clock->advance(30'000);
    }
    // The retries send the same result: the time stopped at the first press.
    server.enqueueJson(envelope(success()));
    server.enqueueJson(envelope(success({{"champName", "Cy"}, {"score", 25}, {"time", elapsed}})));
    questionService.enqueueJson(QByteArray::fromStdString(publicQuestion().dump()));
    run(trivia()._nextQuestion());
    const QList<RecordedRequest> submits = requestsFor("SUBMITTRIVIASCORE");
    ASSERT_EQ(submits.size(), 4);
    EXPECT_EQ(submits.first().body, submits.last().body);
    EXPECT_EQ(preferences->getString(prefkeys::kTriviaLastCompleted), "2025-03-10");
    EXPECT_TRUE(trivia().isCompletedToday());
    ASSERT_EQ(asker.questions.size(), 1);
    EXPECT_EQ(asker.questions.first().text,
              QStringLiteral("You scored 25/30 in %1 seconds.").arg(elapsed));
}

TEST_F(TriviaTest, aSubmissionWithoutAnswerIsReportedAndCanBeRetried) {
    openWith();
    startChallenge();
    playChallenge(30, 0);
    // The server takes the request and drops the line without answering.
    ScriptedReply dropped;
    dropped.status = 200;
    // The hook aborts the server's open connections, among them the one that carries the
    // submission. The request has arrived by then, but the reply queued below has no connection
    // left to go out on.
    server.setBeforeReply([this](const RecordedRequest& request) {
        if (request.path.endsWith("SUBMITTRIVIASCORE"))
            for (QTcpSocket* socket : server.findChildren<QTcpSocket*>())
                socket->abort();
    });
    server.enqueue(dropped);
    run(trivia()._submitChallengeScore());
    EXPECT_EQ(trivia().questionText(), kSubmitFailed);
    EXPECT_TRUE(trivia().isSubmitStep());
    // A flag left set would make a retry start nothing, just as a second press during a submission
    // does.
    EXPECT_FALSE(trivia().isSubmitting());
}

TEST_F(TriviaTest, championFailuresAreLoggedAndKeepWhatWasKnown) {
    // No champion is known yet, so these cases must leave the opening line. An entry is taken
    // whole or not at all: Eve's name is good, but her score of 1.5 refuses it.
    const Canned cases[] = {
        {"not JSON", 200, kJson, "nope"},
        {"name not a string", 200, kJson,
         envelope(success({{"champName", 12}, {"score", 1}, {"time", 2}}))},
        {"score not a whole number", 200, kJson,
         envelope(success({{"champName", "Eve"}, {"score", 1.5}, {"time", 2}}))},
    };
    for (const Canned& c : cases) {
        server.enqueue(replyOf(c));
        run(trivia()._fetchDailyChamp());
        EXPECT_FALSE(trivia().isChampionLoading()) << c.name;
        EXPECT_EQ(trivia().championLine(), "No one has played yet. Claim the title!") << c.name;
    }
    // One line for each of the three cases, counted before the second table runs so that its
    // replies do not add to the number.
    EXPECT_EQ(console.linesStartingWith("Error fetching champ: ").size(), 3);

    server.enqueueJson(envelope(success({{"champName", "Ann"}, {"score", 20}, {"time", 80}})));
    run(trivia()._fetchDailyChamp());
    // Ann is known now and must outlast each of these replies. The 500 carries a name that must be
    // ignored, and a null champion does not clear the board either.
    const Canned later[] = {
        {"status 500", 500, kJson, envelope(success({{"champName", "Zed"}}))},
        {"null champion", 200, kJson, envelope(success({{"champName", nullptr}}))},
        {"refused", 200, kJson, envelope({{"status", "ERROR"}})},
        {"not JSON", 200, kJson, "nope"},
    };
    for (const Canned& c : later) {
        server.enqueue(replyOf(c));
        run(trivia()._fetchDailyChamp());
        EXPECT_EQ(trivia().championLine(), "Ann - 20/30 in 80s") << c.name;
    }
}

TEST_F(TriviaTest, aNullChampionLeavesTheBoardOpen) {
    // A null name is a valid answer, not a failure: the score and time beside it are not shown,
    // and nothing is logged as an error.
    openWith(success({{"champName", nullptr}, {"score", 0}, {"time", 0}}));
    EXPECT_EQ(trivia().championLine(), "No one has played yet. Claim the title!");
    EXPECT_TRUE(console.linesStartingWith("Error fetching champ: ").isEmpty());
}
