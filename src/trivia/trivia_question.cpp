/*
 * Turns two different JSON replies into TriviaQuestion values and orders their answers for
 * display. stringMember() and stringList() report an absent or mistyped member as an empty
 * optional, and their callers decide what that means: a challenge element is dropped from its
 * list, while a public service reply ends in a TriviaFormatError. shuffledOptions() needs only the
 * finished question.
 */
#include "trivia/trivia_question.h"

#include "sync/wire_json.h"

namespace {

using nlohmann::json;

std::optional<QString> stringMember(const json& object, const char* name) {
    const auto found = object.find(name);
    if (found == object.end() || !found->is_string())
        return std::nullopt;
    return wirejson::toQString(found->get<std::string>());
}

std::optional<QStringList> stringList(const json& object, const char* name) {
    const auto found = object.find(name);
    if (found == object.end() || !found->is_array())
        return std::nullopt;
    QStringList texts;
    for (const json& element : *found) {
        // One mistyped element voids the whole list, so a question never loses just some of its
        // answers. An empty array passes and gives an empty list.
        if (!element.is_string())
            return std::nullopt;
        texts.append(wirejson::toQString(element.get<std::string>()));
    }
    return texts;
}

} // namespace

std::optional<TriviaQuestion> challengeQuestionFrom(const json& object) {
    if (!object.is_object())
        return std::nullopt;
    QString category = kChallengeCategory;
    if (const json* given = wirejson::present(object, "category")) {
        if (!given->is_string())
            return std::nullopt;
        category = wirejson::toQString(given->get<std::string>());
    }
    auto question = stringMember(object, "question");
    auto correct = stringMember(object, "correctAnswer");
    auto incorrect = stringList(object, "incorrectAnswers");
    if (!question || !correct || !incorrect)
        return std::nullopt;
    return TriviaQuestion{category, *question, *correct, *incorrect};
}

QList<TriviaQuestion> usableChallengeQuestions(const json& data) {
    if (!data.is_array())
        throw TriviaFormatError("The challenge's \"data\" is not an array.");
    QList<TriviaQuestion> questions;
    // Unusable elements are skipped without a word, so the result can be shorter than the array,
    // or empty.
    for (const json& element : data)
        if (auto question = challengeQuestionFrom(element))
            questions.append(std::move(*question));
    return questions;
}

TriviaQuestion publicServiceQuestionFrom(const json& reply) {
    if (!reply.is_array() || reply.empty())
        throw TriviaFormatError("The question service sent no question.");
    const json& first = reply.front();
    if (!first.is_object())
        throw TriviaFormatError("The question is not a JSON object.");
    auto category = stringMember(first, "category");
    // `text` stays empty when "question" is absent or no object, so the check below covers those
    // cases too.
    const auto questionObject = first.find("question");
    std::optional<QString> text;
    if (questionObject != first.end() && questionObject->is_object())
        text = stringMember(*questionObject, "text");
    auto correct = stringMember(first, "correctAnswer");
    auto incorrect = stringList(first, "incorrectAnswers");
    if (!category || !text || !correct || !incorrect)
        throw TriviaFormatError("The question has a missing or mistyped member.");
    return TriviaQuestion{*category, *text, *correct, *incorrect};
}

QStringList shuffledOptions(const TriviaQuestion& question, QRandomGenerator& random) {
    QStringList options = question.incorrectAnswers;
    options.append(question.correctAnswer);
    // Fisher-Yates: every order equally likely.
    for (qsizetype i = options.size() - 1; i > 0; --i) {
        // The bound is exclusive: j runs from 0 to i, so an item may stay in place. With 4 options
        // i goes 3, 2, 1, giving 4 * 3 * 2 = 24 outcomes, one for each order.
        const auto j = static_cast<qsizetype>(random.bounded(static_cast<quint64>(i + 1)));
        options.swapItemsAt(i, j);
    }
    return options;
}
