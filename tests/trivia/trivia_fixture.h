#pragma once

#include "platform/http_client.h"
#include "platform/settings_preferences_store.h"
#include "support/console_capture.h"
#include "support/loopback_http_server.h"
#include "support/platform_doubles.h"
#include "support/run_task.h"
#include "support/scripted_asker.h"
#include "support/settable_clock.h"
#include "support/temp_folders.h"
#include "sync/memory_session_token_store.h"
#include "trivia/daily_trivia_controller.h"
#include "trivia/trivia_replies.h"

#include <QList>
#include <QTimeZone>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

// A trivia controller against two loopback servers (the sync server and the public question
// service) through the real HTTP client, with real preferences in a temporary folder, a session
// token, and a clock set to Monday 10 March 2025, 12:00 in Berlin. The "Challenge Complete!"
// notice has its button pressed unless a test scripts another answer.
class TriviaTest : public testing::Test {
protected:
    TriviaTest();
    ~TriviaTest() override;

    DailyTriviaController& trivia() { return *controller; }
    void run(QCoro::Task<> task) { testsupport::runTask(std::move(task)); }
    // Waits until the controller's background work has ended.
    void settle() { run(trivia().tasks().idle()); }
    // Processes events until `done` holds; fails the test after a few seconds.
    void waitUntil(const std::function<bool()>& done);

    // Queues the champion reply and a free-play question, opens the screen and waits until both
    // have arrived.
    void openWith(const nlohmann::json& champion = nlohmann::json{{"status", "SUCCESS"},
                                                                  {"champName", nullptr},
                                                                  {"score", 0},
                                                                  {"time", 0}});
    // Queues a seed reply and the given challenge reply, and presses the start button.
    void startChallengeWith(const QByteArray& challengeBody, int status = 200);
    void startChallenge() {
        startChallengeWith(trivia_test::envelope(
            trivia_test::success({{"data", trivia_test::challengeData()}})));
    }
    // Answers the current question right or wrong.
    void answer(bool right);
    // Answers all 30 challenge questions, the first `right` of them right, moving the clock by
    // `millisecondsEach` before each answer; stops after the 30th answer.
    void playChallenge(int right, qint64 millisecondsEach = 1000);
    // The requests the sync server received for `operation`.
    QList<RecordedRequest> requestsFor(const QString& operation) const;

    ConsoleCapture console;
    TempSettingsScope settingsScope;
    std::shared_ptr<SettableClock> clock;
    std::shared_ptr<SettingsPreferencesStore> preferences;
    std::shared_ptr<MemorySessionTokenStore> sessionTokens =
        std::make_shared<MemorySessionTokenStore>();
    LoopbackHttpServer server;
    LoopbackHttpServer questionService;
    ScriptedAsker asker;
    std::unique_ptr<DailyTriviaController> controller;
};
