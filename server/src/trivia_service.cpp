#include "trivia_service.h"

#include <sodium.h>

#include <cstdlib>

namespace jotvale::server {
namespace {
constexpr std::int64_t maxSeconds = 7LL * 24 * 3600;
}

TriviaService::TriviaService(Storage& storage, const TriviaBank& bank, Accounts& accounts,
                             Clock clock)
    : storage_(storage)
    , bank_(bank)
    , accounts_(accounts)
    , clock_(std::move(clock)) {}

std::string TriviaService::targetDay(const Json& body, const char* member) const {
    std::string day = stringMember(body, member);
    if (!parseDay(day))
        throw BadRequest(std::string("\"") + member + "\" must be a date like 2025-03-01");
    return day;
}

// Devices send their local date; across the world's time zones that is within a day of UTC.
bool TriviaService::nearToday(const std::string& day) const {
    return std::llabs(*parseDay(day) - dayNumber(clock_())) <= 1;
}

Json TriviaService::dayQuestions(const std::string& day) {
    std::optional<std::string> stored;
    storage_.atomically([&](StorageTransaction& tx) { stored = tx.dailyQuestions(day); });
    if (stored)
        return Json::parse(*stored);
    Json list = Json::array();
    for (std::size_t index : bank_.pickForDay(day))
        list.push_back(challengeObject(bank_.questions()[index]));
    // Only days around today are kept, so that editing the bank never changes a challenge people
    // are playing, and requests for far-away dates cannot grow the database.
    if (nearToday(day))
        storage_.atomically([&](StorageTransaction& tx) {
            tx.putDailyQuestions(day, list.dump(-1, ' ', false, Json::error_handler_t::replace));
        });
    return list;
}

Json TriviaService::seed(const Json& body) {
    const Json list = dayQuestions(targetDay(body, "targetDate"));
    Json reply = successReply();
    reply["count"] = list.size();
    return reply;
}

Json TriviaService::challenge(const Json& body) {
    Json reply = successReply();
    reply["data"] = dayQuestions(targetDay(body, "targetDate"));
    return reply;
}

Json TriviaService::champion(const Json& body) {
    const std::string day = targetDay(body, "targetDate");
    std::optional<ScoreRecord> best;
    storage_.atomically([&](StorageTransaction& tx) { best = tx.bestScore(day); });
    Json reply = successReply();
    if (best) {
        reply["champName"] = best->userName;
        reply["score"] = best->correct;
        reply["time"] = best->seconds;
    } else {
        reply["champName"] = nullptr;
        reply["score"] = 0;
        reply["time"] = 0;
    }
    return reply;
}

Json TriviaService::submitScore(const Json& score, std::optional<std::string_view> bearerToken,
                                std::int64_t& userId) {
    const std::string day = targetDay(score, "TargetDate");
    userId = integerMember(score, "UserId");
    const std::int64_t correct = integerMember(score, "CorrectCount");
    const std::int64_t seconds = integerMember(score, "ElapsedSeconds");
    stringMember(score, "UserName"); // checked for shape; the board shows the account's name
    if (correct < 0 || correct > static_cast<std::int64_t>(TriviaBank::questionsPerDay))
        throw BadRequest("\"CorrectCount\" must be between 0 and 30");
    if (seconds < 0 || seconds > maxSeconds)
        throw BadRequest("\"ElapsedSeconds\" is out of range");
    accounts_.authorise(bearerToken, userId);
    if (!nearToday(day))
        throw Refusal("Scores are accepted only for today's challenge.");

    const std::int64_t user = userId;
    storage_.atomically([&](StorageTransaction& tx) {
        const auto name = tx.userName(user);
        (void)tx.insertScore(ScoreRecord{day, user, name.value_or("User " + std::to_string(user)),
                                       correct, seconds, tx.nextStamp(clock_())});
    });
    // Only the first score of the day counts. A second one (a retry after a reply that never
    // arrived) is answered as accepted and changes nothing, so the player is not told it failed.
    return successReply();
}

Json TriviaService::randomQuestions(std::size_t count) const {
    Json list = Json::array();
    const auto size = static_cast<std::uint32_t>(bank_.questions().size());
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t index = randombytes_uniform(size);
        list.push_back(publicObject(bank_.questions()[index], index));
    }
    return list;
}

} // namespace jotvale::server
