#pragma once

#include "wire.h"

#include <array>
#include <string>
#include <vector>

namespace jotvale::server {

struct TriviaQuestion {
    std::string category;
    std::string question;
    std::string correctAnswer;
    std::array<std::string, 3> incorrectAnswers;
};

// The bundled question bank.
class TriviaBank {
public:
    static constexpr std::size_t questionsPerDay = 30;

    // Reads and checks the bank: every question complete, three distinct wrong answers that differ
    // from the right one, no question twice, and enough questions for a day. Throws
    // std::runtime_error naming the first fault.
    static TriviaBank load(const std::string& path);
    static TriviaBank fromJson(const Json& document);

    const std::vector<TriviaQuestion>& questions() const { return questions_; }

    // The day's questions: a fixed function of the date text, so every server with the same bank
    // poses the same challenge on the same day.
    std::vector<std::size_t> pickForDay(const std::string& day) const;

private:
    std::vector<TriviaQuestion> questions_;
};

Json challengeObject(const TriviaQuestion& q);                 // as the daily challenge sends it
Json publicObject(const TriviaQuestion& q, std::size_t index); // as the question service sends it

} // namespace jotvale::server
