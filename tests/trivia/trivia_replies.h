#pragma once

#include <QByteArray>
#include <nlohmann/json.hpp>
#include <string>

// Replies of the sync server and the public question service, as the trivia tests script them.
// Challenge question number n (1-based) is "Question n" with the right answer "Right n", the
// wrong answers "Wrong n a/b/c" and the category "Science".
namespace trivia_test {

inline QByteArray envelope(const nlohmann::json& inner) {
    return QByteArray::fromStdString(nlohmann::json{{"d", inner.dump()}}.dump());
}

inline nlohmann::json success(nlohmann::json members = nlohmann::json::object()) {
    members["status"] = "SUCCESS";
    return members;
}

inline nlohmann::json challengeQuestion(int n) {
    const std::string number = std::to_string(n);
    return {{"category", "Science"},
            {"question", "Question " + number},
            {"correctAnswer", "Right " + number},
            {"incorrectAnswers",
             {"Wrong " + number + " a", "Wrong " + number + " b", "Wrong " + number + " c"}}};
}

inline nlohmann::json challengeData(int count = 30) {
    nlohmann::json data = nlohmann::json::array();
    for (int n = 1; n <= count; ++n)
        data.push_back(challengeQuestion(n));
    return data;
}

inline nlohmann::json publicQuestion(const std::string& text = "What is 2 + 2?",
                                     const std::string& right = "4",
                                     const std::string& category = "Mathematics") {
    return nlohmann::json::array({{{"category", category},
                                   {"question", {{"text", text}}},
                                   {"correctAnswer", right},
                                   {"incorrectAnswers", {"3", "5", "22"}}}});
}

} // namespace trivia_test
