/*
 * Turns a JSON question bank into checked records, picks a day's questions from them and shapes
 * single questions as JSON for two kinds of reply. Loading parses the file and hands the document
 * to fromJson, which throws at the first fault, so no partly filled bank gets out. pickForDay
 * returns positions in the bank, not questions, and relies on the minimum size that fromJson
 * enforces. Reordering the bank therefore changes both the daily picks and the public ids.
 */
#include "trivia_bank.h"

#include <sodium.h>

#include <fstream>
#include <numeric>
#include <set>
#include <sstream>
#include <stdexcept>

namespace jotvale::server {
namespace {

// Builds a key for comparing only; the stored text keeps its form. "New York" and "newyork" give
// the same key, while letters outside ASCII keep their case.
std::string folded(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != ' ')
            out += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return out;
}

std::string requiredText(const Json& item, const char* name, std::size_t index) {
    const auto found = item.find(name);
    // The type test must precede get_ref, which throws on a value of another type.
    if (found == item.end() || !found->is_string() || found->get_ref<const std::string&>().empty())
        throw std::runtime_error("question " + std::to_string(index) + ": \"" + name +
                                 "\" must be a non-empty string");
    return found->get<std::string>();
}

// Steps the state by a constant, then mixes a copy of it. Unsigned arithmetic wraps by definition,
// so the sequence is the same on all platforms; changing a constant would change the daily picks.
std::uint64_t splitMix(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

} // namespace

TriviaBank TriviaBank::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read the question bank " + path);
    std::stringstream text;
    text << in.rdbuf();
    // With false as the third argument, bad JSON comes back as a discarded value instead of an
    // exception.
    Json document = Json::parse(text.str(), nullptr, false);
    if (document.is_discarded())
        throw std::runtime_error("the question bank " + path + " is not valid JSON");
    return fromJson(document);
}

TriviaBank TriviaBank::fromJson(const Json& document) {
    const auto list = document.find("questions");
    if (!document.is_object() || list == document.end() || !list->is_array())
        throw std::runtime_error("the question bank needs a \"questions\" array");
    TriviaBank bank;
    std::set<std::string> seen;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const Json& item = (*list)[i];
        if (!item.is_object())
            throw std::runtime_error("question " + std::to_string(i) + " is not an object");
        TriviaQuestion q;
        q.category = requiredText(item, "category", i);
        q.question = requiredText(item, "question", i);
        q.correctAnswer = requiredText(item, "correctAnswer", i);
        const auto wrong = item.find("incorrectAnswers");
        if (wrong == item.end() || !wrong->is_array() || wrong->size() != 3)
            throw std::runtime_error("question " + std::to_string(i) +
                                     " needs exactly three incorrect answers");
        // Starting with the right answer lets one insert test catch a wrong answer that repeats it
        // or an earlier wrong one.
        std::set<std::string> answers{folded(q.correctAnswer)};
        for (std::size_t k = 0; k < 3; ++k) {
            if (!(*wrong)[k].is_string() || (*wrong)[k].get_ref<const std::string&>().empty())
                throw std::runtime_error("question " + std::to_string(i) +
                                         ": incorrect answers must be non-empty strings");
            q.incorrectAnswers[k] = (*wrong)[k].get<std::string>();
            if (!answers.insert(folded(q.incorrectAnswers[k])).second)
                throw std::runtime_error("question " + std::to_string(i) +
                                         " offers the same answer twice");
        }
        // Only the question text counts, so the same question under two categories is refused.
        if (!seen.insert(folded(q.question)).second)
            throw std::runtime_error("question " + std::to_string(i) +
                                     " appears twice: " + q.question);
        bank.questions_.push_back(std::move(q));
    }
    // Keeps pickForDay from running out of questions, where its modulo would divide by zero.
    if (bank.questions_.size() < questionsPerDay)
        throw std::runtime_error("the question bank holds fewer than " +
                                 std::to_string(questionsPerDay) + " questions");
    return bank;
}

std::vector<std::size_t> TriviaBank::pickForDay(const std::string& day) const {
    // Seed from a hash of the date, then a partial Fisher-Yates shuffle with a generator whose
    // output is fixed by its definition (the standard distributions are not portable).
    unsigned char digest[8];
    const std::string label = "jotvale daily trivia " + day;
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(label.data()),
                       label.size(), nullptr, 0);
    std::uint64_t state = 0;
    // Shifting the bytes in, lowest first, gives the same seed whatever the machine's byte order.
    for (std::size_t i = 0; i < sizeof digest; ++i)
        state |= static_cast<std::uint64_t>(digest[i]) << (8 * i);

    std::vector<std::size_t> order(questions_.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    for (std::size_t i = 0; i < questionsPerDay; ++i) {
        // Slots before i are settled, so the pick comes from the rest: with 100 questions and i =
        // 2, remaining is 98 and pick lies in 2 to 99. Swapping only rearranges the positions, so
        // no question comes up twice in a day.
        const std::size_t remaining = order.size() - i;
        const std::size_t pick = i + static_cast<std::size_t>(splitMix(state) % remaining);
        std::swap(order[i], order[pick]);
    }
    order.resize(questionsPerDay);
    return order;
}

Json challengeObject(const TriviaQuestion& q) {
    Json out;
    out["category"] = q.category;
    out["question"] = q.question;
    out["correctAnswer"] = q.correctAnswer;
    out["incorrectAnswers"] = q.incorrectAnswers;
    return out;
}

Json publicObject(const TriviaQuestion& q, std::size_t index) {
    Json out;
    // The id carries the question's position in the bank, so index must belong to q.
    out["id"] = "jotvale-" + std::to_string(index);
    out["category"] = q.category;
    out["correctAnswer"] = q.correctAnswer;
    out["incorrectAnswers"] = q.incorrectAnswers;
    // Here the text sits in a nested object, unlike the plain string in challengeObject.
    out["question"]["text"] = q.question;
    out["type"] = "text_choice";
    return out;
}

} // namespace jotvale::server
