/*
 * Runs the trivia screen: endless arcade questions with stored right and wrong counts, and one
 * timed challenge per day whose score is submitted to the server. Network work runs in coroutines;
 * after each wait they check that the controller is still alive, and question loads also check
 * that no newer load has begun. Methods change the member state and emit changed(). A challenge
 * goes from _startDailyChallenge through _nextQuestion to _submitChallengeScore, which after
 * success refreshes the champion, shows a notice and may return to the arcade.
 */
#include "trivia/daily_trivia_controller.h"

#include "kit/screen_asker.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/http_client.h"
#include "platform/preferences_store.h"
#include "sync/session_token.h"
#include "sync/wire_json.h"
#include "trivia/trivia_score.h"

#include <nlohmann/json.hpp>

namespace {

const QString kCheckConnection = QStringLiteral("Check your internet connection.");
const QString kQuestionFailed = QStringLiteral("Failed to load question.");
const QString kChallengeFailed = QStringLiteral("Failed to load today's challenge.");
const QString kSubmitFailed = QStringLiteral("Failed to submit score to server.");

QString errorText(const std::exception& error) {
    return QString::fromUtf8(error.what());
}

// The notice after a submitted challenge. Its one button is also the default, so Enter
// dismisses it.
constexpr int kReturnToArcade = 1;

// The "/30" is fixed text here and in championLine; it does not follow kChallengeLength, so a new
// length means changing these too.
ChoiceQuestion completionNotice(const ChallengeScore& score) {
    ChoiceQuestion notice;
    notice.title = QStringLiteral("Challenge Complete!");
    notice.text = QStringLiteral("You scored %1/30 in %2 seconds.")
                      .arg(score.correctCount)
                      .arg(score.elapsedSeconds);
    notice.buttons = {
        {QStringLiteral("Return to Arcade"), kReturnToArcade, ChoiceButton::Role::Primary}};
    notice.defaultAnswer = kReturnToArcade;
    return notice;
}

// {"targetDate": day}, the body of the three plain trivia calls.
QByteArray dayBody(const QString& day) {
    nlohmann::ordered_json body;
    body["targetDate"] = day.toStdString();
    return QByteArray::fromStdString(body.dump());
}

// The server reports failure inside the result as well, so an HTTP status of 200 alone is not
// enough. A missing status, or one that is not a string, counts as failure.
bool succeeded(const nlohmann::json& inner) {
    const nlohmann::json* status = wirejson::present(inner, "status");
    return status && status->is_string() && status->get<std::string>() == "SUCCESS";
}

// Stricter than wirejson::wholeNumber: 3 passes, but "3" and 3.0 throw, as do a missing member and
// null.
qint64 integerMember(const nlohmann::json& object, const char* name) {
    const nlohmann::json* value = wirejson::present(object, name);
    if (!value || !value->is_number_integer())
        throw TriviaFormatError(std::string("\"") + name + "\" is not a whole number.");
    return value->get<qint64>();
}

} // namespace

// The stopwatch takes its clock from m_services because the parameter has been moved from by then.
// Members are initialised in the order of their declaration, so m_services has to be declared
// before m_stopwatch.
DailyTriviaController::DailyTriviaController(TriviaServices services, ScreenAsker& asker,
                                             QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_asker(asker)
    , m_random(QRandomGenerator::global()->generate())
    , m_stopwatch(*m_services.server.clock) {
    // While a challenge runs, changed() goes out once a second even though no member has changed,
    // so that listeners can show the elapsed time anew.
    m_ticker.setInterval(1000);
    connect(&m_ticker, &QTimer::timeout, this, &DailyTriviaController::changed);
}

DailyTriviaController::~DailyTriviaController() {
    close();
}

// The stored counts and the completion mark are read first, without waiting; the champion and the
// question are then fetched as two separate tasks, so one failing does not hold up the other.
void DailyTriviaController::open() {
    _loadLocalStats();
    _checkDailyCompletion();
    m_tasks.start(_fetchDailyChamp());
    m_tasks.start(_fetchArcadeQuestion());
}

// Also called by the destructor, so it may run a second time after an explicit close. Once the
// tasks are closed, the fetching, starting and submitting coroutines return at their first check.
void DailyTriviaController::close() {
    m_tasks.close();
    stopChallengeClock();
}

// Must agree with the last branch of _nextQuestion: positions count from 0, so with a length of 30
// the submit step is position 29.
bool DailyTriviaController::isSubmitStep() const {
    return m_challengeMode && m_position >= kChallengeLength - 1;
}

QString DailyTriviaController::championLine() const {
    if (m_championLoading)
        return QStringLiteral("Loading...");
    if (!m_championName)
        return QStringLiteral("No one has played yet. Claim the title!");
    return QStringLiteral("%1 - %2/30 in %3s")
        .arg(*m_championName)
        .arg(m_championScore)
        .arg(m_championTime);
}

// The same text is sent as targetDate, stored as the last completed day and compared with that
// mark, so a change of format would make an earlier mark stop matching.
QString DailyTriviaController::_todayStr() const {
    return m_services.server.clock->now().date().toString(QStringLiteral("yyyy-MM-dd"));
}

QString DailyTriviaController::_winRate() const {
    return winRateText(m_correctCount, m_incorrectCount);
}

// A failed read is only logged. A count that was not reached keeps the value it had, and listeners
// are told in either case.
void DailyTriviaController::_loadLocalStats() {
    try {
        const PreferencesStore& preferences = *m_services.server.preferences;
        m_correctCount = preferences.getInt(prefkeys::kTriviaCorrect).value_or(0);
        m_incorrectCount = preferences.getInt(prefkeys::kTriviaIncorrect).value_or(0);
    } catch (const std::exception& error) {
        console::printLine(QStringLiteral("Error loading trivia stats: ") + errorText(error));
    }
    emit changed();
}

void DailyTriviaController::_checkDailyCompletion() {
    try {
        const QString last = m_services.server.preferences
                                 ->getString(prefkeys::kTriviaLastCompleted)
                                 .value_or(QString());
        m_completedToday = last == _todayStr();
    } catch (const std::exception& error) {
        console::printLine(QStringLiteral("Error loading trivia stats: ") + errorText(error));
    }
    emit changed();
}

// A failure here is logged and never shown as an error, because the champion line is secondary to
// the question on screen.
QCoro::Task<> DailyTriviaController::_fetchDailyChamp() {
    if (m_tasks.isClosed())
        co_return;
    Guard self(this);
    try {
        const QUrl url = m_services.server.operationUrl(QStringLiteral("GETDAILYCHAMP"));
        QByteArray body = dayBody(_todayStr());
        auto request = m_services.server.http->postJson(url, body);
        const HttpResponse response = co_await request;
        if (!alive(self))
            co_return;
        if (response.status == 200) {
            const nlohmann::json inner = wirejson::unwrapResult(response.text());
            const nlohmann::json* name = wirejson::present(inner, "champName");
            if (succeeded(inner) && name) {
                if (!name->is_string())
                    throw TriviaFormatError("\"champName\" is not a string.");
                // Both numbers are read before any member is set. If one of them throws, the
                // champion shown so far stays whole instead of mixing a new name with an old
                // score.
                const qint64 score = integerMember(inner, "score");
                const qint64 time = integerMember(inner, "time");
                m_championName = wirejson::toQString(name->get<std::string>());
                m_championScore = score;
                m_championTime = time;
            }
        }
    } catch (const std::exception& error) {
        console::printLine(QStringLiteral("Error fetching champ: ") + errorText(error));
    }
    // Reached after success, after a refusal and after an exception alike, so the "Loading..."
    // line ends in each case. The catch above touches no member, which is why the check can wait
    // until here.
    if (!alive(self))
        co_return;
    m_championLoading = false;
    emit changed();
}

// Hands out a rising number for each question load. Arcade and challenge loads share the counter,
// so starting a challenge makes an arcade reply still under way out of date, and the other way
// round.
int DailyTriviaController::beginQuestionLoad() {
    return ++m_questionLoad;
}

// Loads one arcade question and shows it. m_loading is cleared by showQuestion or _showError; a
// load that has been overtaken leaves it alone, since it then belongs to the newer load.
QCoro::Task<> DailyTriviaController::_fetchArcadeQuestion() {
    if (m_tasks.isClosed())
        co_return;
    Guard self(this);
    const int load = beginQuestionLoad();
    m_loading = true;
    m_answered = false;
    emit changed();
    try {
        const QUrl url(m_services.questionServiceBaseUrl +
                       QStringLiteral("/v2/questions?limit=1"));
        auto request = m_services.server.http->get(url);
        const HttpResponse response = co_await request;
        // The alive check must come first, as isLatestLoad reads the controller. Without the
        // second check a slow old reply could replace a newer question.
        if (!alive(self) || !self->isLatestLoad(load))
            co_return;
        if (response.status != 200) {
            _showError(kQuestionFailed);
            co_return;
        }
        // The bytes need a name of their own: both iterators passed to parse must come from one
        // buffer that lives through the call.
        const QByteArray utf8 = response.text().toUtf8();
        const TriviaQuestion question =
            publicServiceQuestionFrom(nlohmann::json::parse(utf8.begin(), utf8.end()));
        showQuestion(question);
    } catch (const std::exception&) {
        // An overtaken load keeps quiet about its failure too, otherwise its message would wipe
        // out the newer question.
        if (alive(self) && self->isLatestLoad(load))
            _showError(kCheckConnection);
    }
}

// Does nothing during a challenge or once today's is completed. m_challengeMode is set only after
// the questions have arrived, so a second press during loading passes this check; the load number
// then lets only the newer start take effect.
QCoro::Task<> DailyTriviaController::_startDailyChallenge() {
    if (m_tasks.isClosed() || m_challengeMode || m_completedToday)
        co_return;
    Guard self(this);
    const int load = beginQuestionLoad();
    m_loading = true;
    emit changed();
    try {
        const QString today = _todayStr();
        const QByteArray body = dayBody(today);
        auto seed = m_services.server.http->postJson(
            m_services.server.operationUrl(QStringLiteral("SEEDDAILYTRIVIA")), body);
        // The seed call has to finish before the challenge is asked for. Its reply is not looked
        // at; only an exception stops the start here.
        co_await seed;
        if (!alive(self) || !self->isLatestLoad(load))
            co_return;
        auto fetch = m_services.server.http->postJson(
            m_services.server.operationUrl(QStringLiteral("GETDAILYCHALLENGE")), body);
        const HttpResponse response = co_await fetch;
        if (!alive(self) || !self->isLatestLoad(load))
            co_return;
        if (response.status != 200) {
            _showError(kChallengeFailed);
            co_return;
        }
        const nlohmann::json inner = wirejson::unwrapResult(response.text());
        if (!succeeded(inner)) {
            _showError(kChallengeFailed);
            co_return;
        }
        const nlohmann::json* data = wirejson::present(inner, "data");
        if (!data)
            throw TriviaFormatError("The challenge reply has no \"data\".");
        QList<TriviaQuestion> questions = usableChallengeQuestions(*data);
        // A short or damaged list would break off midway; it is refused before it starts.
        if (questions.size() < kChallengeLength) {
            _showError(kChallengeFailed);
            co_return;
        }
        // Surplus questions are cut off, so the list holds exactly kChallengeLength entries and
        // each position up to the submit step has a question.
        questions.resize(kChallengeLength);
        // The challenge state changes only from here on, after the last check that can refuse the
        // reply. A failed start therefore leaves the mode, position and score untouched.
        m_challengeList = std::move(questions);
        m_challengeMode = true;
        m_position = 0;
        m_challengeScore = 0;
        m_answered = false;
        // The clock starts after both calls have returned, so waiting for the server does not
        // count towards the player's time.
        m_stopwatch.restart();
        m_ticker.start();
        _loadChallengeQuestion();
    } catch (const std::exception&) {
        if (alive(self) && self->isLatestLoad(load))
            _showError(kCheckConnection);
    }
}

void DailyTriviaController::_loadChallengeQuestion() {
    if (m_position < 0 || m_position >= m_challengeList.size())
        return;
    showQuestion(m_challengeList.at(m_position));
}

// The common end of arcade and challenge loads. Clearing m_answered is what lets _checkAnswer
// accept an answer again.
void DailyTriviaController::showQuestion(const TriviaQuestion& question) {
    m_loading = false;
    m_answered = false;
    m_category = question.category;
    m_questionText = question.questionText;
    m_correctAnswer = question.correctAnswer;
    // The options are shuffled once per showing and kept. An answer is compared by its text, so
    // its place in the list does not matter.
    m_options = shuffledOptions(question, m_random);
    emit changed();
}

// Only the first answer to a question counts; later presses return before any count is touched.
// Arcade answers go to the stored statistics, while challenge answers only raise the challenge
// score, and only when right.
void DailyTriviaController::_checkAnswer(const QString& option) {
    if (m_answered)
        return;
    const bool right = option == m_correctAnswer;
    if (!m_challengeMode)
        _updateStats(right);
    else if (right)
        ++m_challengeScore;
    m_answered = true;
    if (right) {
        m_feedback = QStringLiteral("Correct! Well done.");
        m_feedbackTone = FeedbackTone::Right;
    } else {
        m_feedback = QStringLiteral("Incorrect. The right answer was: ") + m_correctAnswer;
        m_feedbackTone = FeedbackTone::Wrong;
    }
    emit changed();
}

// The count is raised in memory first and then stored as a total, not as a step. A write that
// failed is thus made good by the next successful one for the same key.
void DailyTriviaController::_updateStats(bool right) {
    const QString& key = right ? prefkeys::kTriviaCorrect : prefkeys::kTriviaIncorrect;
    const qint64 count = right ? ++m_correctCount : ++m_incorrectCount;
    try {
        m_services.server.preferences->setInt(key, count);
    } catch (const std::exception& error) {
        // The screen keeps counting; the store is tried again with the next answer.
        console::printLine(QStringLiteral("Error saving trivia stats: ") + errorText(error));
    }
}

// Moves on according to the mode: another arcade question, the next challenge question, or the
// submission from the last position. It does not look at m_answered, so a challenge question that
// is passed over adds nothing to the score.
QCoro::Task<> DailyTriviaController::_nextQuestion() {
    if (!m_challengeMode) {
        co_await _fetchArcadeQuestion();
    } else if (m_position < kChallengeLength - 1) {
        ++m_position;
        _loadChallengeQuestion();
    } else {
        co_await _submitChallengeScore();
    }
}

void DailyTriviaController::stopChallengeClock() {
    m_stopwatch.stop();
    m_ticker.stop();
}

// Sends the finished challenge and, if it is accepted, leaves challenge mode. After a refusal or a
// failed call the mode, position and score stay as they are, so the next press of _nextQuestion
// submits again.
QCoro::Task<> DailyTriviaController::_submitChallengeScore() {
    // A press while a submission runs starts nothing.
    if (m_tasks.isClosed() || m_submitting || !m_challengeMode)
        co_return;
    Guard self(this);
    m_submitting = true;
    // Stopped before elapsedSeconds is read below, so the time spent on the request is not part of
    // the score.
    stopChallengeClock();
    emit changed();
    // Kept apart from the controller: a score that reached the server is remembered even when
    // the screen closed while the reply was on its way.
    const std::shared_ptr<PreferencesStore> preferences = m_services.server.preferences;
    try {
        // The day is taken once and used for both the submission and the completion mark. A reply
        // that arrives after midnight still marks the day that was sent.
        const ChallengeScore score{_todayStr(),
                                   preferences->getInt(prefkeys::kCurrentUserId).value_or(0),
                                   m_challengeScore, m_stopwatch.elapsedSeconds()};
        auto request = session::postJsonWithSession(
            m_services.server, QStringLiteral("SUBMITTRIVIASCORE"), scoreSubmissionBody(score));
        const HttpResponse response = co_await request;
        // The body is unwrapped only for status 200. A 200 reply of the wrong shape throws and
        // ends in the catch below, with the same message as a refusal.
        const bool accepted =
            response.status == 200 && succeeded(wirejson::unwrapResult(response.text()));
        // Stands before the alive check on purpose and uses only locals, so it works without the
        // controller. Moved below the check, a score accepted after closing would not be marked.
        if (accepted)
            preferences->setString(prefkeys::kTriviaLastCompleted, score.targetDate);
        if (!alive(self))
            co_return;
        if (!accepted) {
            m_submitting = false;
            _showError(kSubmitFailed);
            co_return;
        }
        // These are set before the waits that follow. From here on, a press of _nextQuestion loads
        // an arcade question instead of submitting the score again.
        m_submitting = false;
        m_challengeMode = false;
        m_completedToday = true;
        emit changed();

        // The champion is fetched before the notice opens, so the line can already reflect the
        // score just accepted.
        co_await _fetchDailyChamp();
        if (!alive(self))
            co_return;
        auto shown = m_asker.askChoice(completionNotice(score));
        const std::optional<int> answer = co_await shown;
        if (!alive(self))
            co_return;
        // An empty answer does not equal the button's value, so a notice closed without a choice
        // loads no new question.
        if (answer == kReturnToArcade)
            co_await _fetchArcadeQuestion();
    } catch (const std::exception&) {
        // Members may be touched only after this check, because the exception can arrive when the
        // controller is already gone. Resetting m_submitting is what makes another try possible.
        if (!alive(self))
            co_return;
        m_submitting = false;
        _showError(kSubmitFailed);
    }
}

// The message takes the place of the question text, and the options are cleared so that none of
// the previous question's answers can be picked beneath it. Mode, position and score are left
// alone.
void DailyTriviaController::_showError(const QString& message) {
    m_questionText = message;
    m_options.clear();
    m_loading = false;
    emit changed();
}
