#pragma once

#include "kit/task_set.h"
#include "sync/server_access.h"
#include "trivia/stopwatch.h"
#include "trivia/trivia_question.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <optional>

class ScreenAsker;

// What the trivia screen works with; all outlive the controller.
struct TriviaServices {
    ServerAccess server;             // preferences, HTTP client, clock, session, server address
    QString questionServiceBaseUrl;  // the public question service, no trailing slash
};

// The colour of the line shown after an answer.
enum class FeedbackTone { None, Right, Wrong };

// The daily trivia screen without its widgets: free play from the public question service, the
// daily challenge from the sync server with its stopwatch, the local statistics and the day's
// champion. Emits changed() after every state change (and once a second while a challenge runs);
// the screen redraws from the getters. Its one question (the "Challenge Complete!" notice) goes
// through the `ScreenAsker`. Once close() is called (or the controller is destroyed) no running
// operation changes anything any more.
class DailyTriviaController : public QObject {
    Q_OBJECT
public:
    static constexpr int kChallengeLength = 30;

    DailyTriviaController(TriviaServices services, ScreenAsker& asker, QObject* parent = nullptr);
    ~DailyTriviaController() override;

    // --- state ---
    bool isLoading() const { return m_loading; }
    bool isAnswered() const { return m_answered; }
    const QString& feedback() const { return m_feedback; }
    FeedbackTone feedbackTone() const { return m_feedbackTone; }
    qint64 correctCount() const { return m_correctCount; }
    qint64 incorrectCount() const { return m_incorrectCount; }
    bool isChallengeMode() const { return m_challengeMode; }
    bool isCompletedToday() const { return m_completedToday; }
    const QList<TriviaQuestion>& challengeList() const { return m_challengeList; }
    int position() const { return m_position; }
    int challengeScore() const { return m_challengeScore; }
    const Stopwatch& stopwatch() const { return m_stopwatch; }
    bool isTickerRunning() const { return m_ticker.isActive(); }
    const std::optional<QString>& championName() const { return m_championName; }
    qint64 championScore() const { return m_championScore; }
    qint64 championTime() const { return m_championTime; }
    bool isChampionLoading() const { return m_championLoading; }
    // The question on show (or the failure in its place), its category and options.
    const QString& category() const { return m_category; }
    const QString& questionText() const { return m_questionText; }
    const QString& correctAnswer() const { return m_correctAnswer; }
    const QStringList& options() const { return m_options; }
    bool isSubmitting() const { return m_submitting; }
    bool isOpen() const { return !m_tasks.isClosed(); }
    // The background work of this screen; tests await its idle().
    TaskSet& tasks() { return m_tasks; }

    // The button under the feedback line sends the score (challenge, last question).
    bool isSubmitStep() const;
    // The champion line as shown in free play.
    QString championLine() const;

    // The four opening operations, side by side.
    void open();
    // Leaving the screen: the ticker stops, the stopwatch stops, a running challenge is abandoned
    // and no running operation changes the state any more.
    void close();

    // --- operations ---
    void _loadLocalStats();
    void _checkDailyCompletion();
    QCoro::Task<> _fetchDailyChamp();
    QCoro::Task<> _fetchArcadeQuestion();
    QCoro::Task<> _startDailyChallenge();
    void _loadChallengeQuestion();
    void _checkAnswer(const QString& option);
    void _updateStats(bool right);
    QCoro::Task<> _nextQuestion();
    QCoro::Task<> _submitChallengeScore();
    void _showError(const QString& message);
    QString _todayStr() const;
    QString _winRate() const;

signals:
    void changed();

private:
    using Guard = QPointer<DailyTriviaController>;
    // The controller still exists and its screen still shows.
    static bool alive(const Guard& self) { return self && !self->m_tasks.isClosed(); }

    void showQuestion(const TriviaQuestion& question);
    void stopChallengeClock();
    // Marks a new question load; a reply of an older one is dropped.
    int beginQuestionLoad();
    bool isLatestLoad(int load) const { return load == m_questionLoad; }

    TriviaServices m_services;
    ScreenAsker& m_asker;
    QRandomGenerator m_random;
    TaskSet m_tasks;
    int m_questionLoad = 0;
    bool m_submitting = false;

    bool m_loading = true;
    bool m_answered = false;
    QString m_feedback;
    FeedbackTone m_feedbackTone = FeedbackTone::None;
    qint64 m_correctCount = 0;
    qint64 m_incorrectCount = 0;
    bool m_challengeMode = false;
    bool m_completedToday = false;
    QList<TriviaQuestion> m_challengeList;
    int m_position = 0;
    int m_challengeScore = 0;
    Stopwatch m_stopwatch;
    QTimer m_ticker;
    std::optional<QString> m_championName;
    qint64 m_championScore = 0;
    qint64 m_championTime = 0;
    bool m_championLoading = true;

    QString m_category;
    QString m_questionText;
    QString m_correctAnswer;
    QStringList m_options;
};
