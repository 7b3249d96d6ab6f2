#pragma once

#include "trivia/daily_trivia_controller.h"

#include <QStringList>
#include <QWidget>

#include <memory>

class BriefMessages;
class ChampionCard;
class DialogAsker;
class Navigator;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class StatisticsCard;

// The daily trivia screen: title bar, then free play's champion and statistics cards with the
// challenge button, or the running challenge's header; then the question with its options, the
// feedback line and the button to go on. DailyTriviaController holds the state and does the work;
// this widget draws the state, forwards clicks and answers the controller's question with a dialog.
class DailyTriviaScreen : public QWidget {
    Q_OBJECT
public:
    DailyTriviaScreen(TriviaServices services, Navigator& navigator, BriefMessages& briefMessages,
                      QWidget* parent = nullptr);
    ~DailyTriviaScreen() override;

    // Starts the four opening loads. Separate from construction so that tests can wire first.
    void open();

    DailyTriviaController& controller() const { return *m_controller; }
    // The option buttons, in the order shown.
    QList<QPushButton*> optionButtons() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void buildTitleBar(QVBoxLayout* layout);
    QWidget* buildColumn();
    void redraw();
    void redrawTitle();
    void redrawFreePlayCards();
    void redrawOptions();
    void redrawNextButton();

    Navigator& m_navigator;
    std::unique_ptr<DialogAsker> m_asker;
    DailyTriviaController* m_controller;
    QFrame* m_titleBar;
    QToolButton* m_backButton;
    QLabel* m_title;
    QStackedWidget* m_body;
    QProgressBar* m_progress;
    ChampionCard* m_champion;
    StatisticsCard* m_statistics;
    QPushButton* m_challengeButton;
    QFrame* m_divider;
    QWidget* m_challengeHeader;
    QLabel* m_positionLabel;
    QLabel* m_timerIcon;
    QLabel* m_secondsLabel;
    QLabel* m_categoryChip;
    QLabel* m_question;
    QWidget* m_optionsBox;
    QVBoxLayout* m_optionsLayout;
    QStringList m_shownOptions;
    QLabel* m_feedback;
    QPushButton* m_nextButton;
};
