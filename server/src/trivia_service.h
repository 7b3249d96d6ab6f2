#pragma once

#include "accounts.h"
#include "storage.h"
#include "trivia_bank.h"
#include "wire.h"

#include <optional>
#include <string_view>

namespace jotvale::server {

// The daily challenge, its leaderboard, and free-play questions.
class TriviaService {
public:
    TriviaService(Storage& storage, const TriviaBank& bank, Accounts& accounts, Clock clock);

    Json seed(const Json& body);      // {"targetDate"}
    Json challenge(const Json& body); // {"targetDate"} -> "data"
    Json champion(const Json& body);  // {"targetDate"} -> "champName", "score", "time"
    Json submitScore(const Json& score, std::optional<std::string_view> bearerToken,
                     std::int64_t& userId);
    Json randomQuestions(std::size_t count) const; // a JSON array

private:
    std::string targetDay(const Json& body, const char* member) const;
    bool nearToday(const std::string& day) const;
    Json dayQuestions(const std::string& day);

    Storage& storage_;
    const TriviaBank& bank_;
    Accounts& accounts_;
    Clock clock_;
};

} // namespace jotvale::server
