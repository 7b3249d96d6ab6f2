#pragma once

#include <QList>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>

// One multiple-choice question, held only while it is shown.
struct TriviaQuestion {
    QString category;
    QString questionText;
    QString correctAnswer;
    QStringList incorrectAnswers;
};

// A reply whose question has a missing or mistyped member.
class TriviaFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The category a challenge question shows when the server gives none.
inline const QString kChallengeCategory = QStringLiteral("Challenge");

// A question of the server's daily challenge: "category" (string; absent or null gives
// "Challenge"), "question" (string), "correctAnswer" (string), "incorrectAnswers" (array of
// strings). Nothing when a member is missing or of another type.
std::optional<TriviaQuestion> challengeQuestionFrom(const nlohmann::json& object);

// The usable questions of a challenge list, in their order. Throws TriviaFormatError when `data`
// is not an array.
QList<TriviaQuestion> usableChallengeQuestions(const nlohmann::json& data);

// The first question of the public question service's reply, a JSON array whose elements carry
// "category", "question" (an object whose "text" is the question), "correctAnswer" and
// "incorrectAnswers". Throws TriviaFormatError when the array is empty or a member is unusable.
TriviaQuestion publicServiceQuestionFrom(const nlohmann::json& reply);

// The options in the order shown: the incorrect answers with the correct one appended, shuffled
// uniformly with `random`.
QStringList shuffledOptions(const TriviaQuestion& question, QRandomGenerator& random);
