#pragma once

#include "reminders/prompt_settings_controller.h"
#include "reminders/prompt_settings_interactions.h"
#include "reminders/reminder_record.h"

#include <QDate>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class AppInfo;
class BriefMessages;
class Clock;
class CQuery;
class DialogAsker;
class JournalService;
class Navigator;
class NotificationService;
class PromptCalendar;
class PromptCard;
class PromptTitleBar;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

// Opens the reminder editor over `parent` for `existing` (none: a new reminder starting on
// `initialDay`); completes with true when the reminder was saved.
using PromptEditorOpener = std::function<QCoro::Task<bool>(
    QWidget* parent, std::optional<ReminderRecord> existing, QDate initialDay)>;

// What the reminders screen is made with; everything outlives the screen.
struct PromptSettingsContext {
    CQuery& cQ;
    JournalService& journalService;
    NotificationService& notificationService;
    Navigator& navigator;
    BriefMessages& briefMessages;
    const Clock& clock;
    const AppInfo& appInfo;
    PromptEditorOpener openEditor;
};

// The reminders screen: title bar, month calendar, the header of a narrowed list, the reminder
// cards (or the empty state, or the progress indicator) and the bottom bar. The controller holds
// the state and does the work; this widget draws it, answers its questions with dialogs and
// closes itself through the navigator.
class PromptSettingsScreen : public QWidget, public PromptSettingsInteractions {
    Q_OBJECT
public:
    PromptSettingsScreen(PromptSettingsContext context, PromptSettingsParameters parameters,
                         QWidget* parent = nullptr);
    ~PromptSettingsScreen() override;

    // Starts the first load. Separate from construction so that tests can wire things first.
    void open();

    PromptSettingsController& controller() const { return *m_controller; }
    PromptTitleBar& titleBar() const { return *m_titleBar; }
    PromptCalendar& calendar() const { return *m_calendar; }
    QLabel& headerLabel() const { return *m_headerLabel; }
    QWidget& header() const { return *m_header; }
    QPushButton& showAllButton() const { return *m_showAll; }
    QLabel& emptyLabel() const { return *m_emptyLabel; }
    QPushButton& journalButton() const { return *m_journal; }
    QPushButton& tasksButton() const { return *m_tasks; }
    QPushButton& addButton() const { return *m_add; }
    // The cards made so far, in list order: the first ones of a long list, more as it is scrolled
    // towards its end.
    QList<PromptCard*> cards() const;
    // The part of the body on show: the progress page, the list or the empty state.
    QWidget* bodyShown() const;
    QWidget* progressPage() const { return m_progressPage; }
    QWidget* listPage() const { return m_listPage; }
    QWidget* emptyPage() const { return m_emptyPage; }

    // PromptSettingsInteractions
    QCoro::Task<bool> editPrompt(std::optional<qsizetype> editIndex) override;
    void closeScreen(std::optional<QString> result) override;

private:
    QWidget* buildBody();
    QWidget* buildBottomBar();
    void connectControls();
    void redraw();
    void redrawCards(const QList<ReminderRecord>& visible);
    // Makes the cards of the next `count` records not yet drawn.
    void addCards(qsizetype count);
    void addCardsNearTheEnd();
    void showAbout();

    PromptSettingsContext m_context;
    std::unique_ptr<DialogAsker> m_asker;
    PromptSettingsController* m_controller;
    PromptTitleBar* m_titleBar;
    PromptCalendar* m_calendar;
    QWidget* m_header = nullptr;
    QLabel* m_headerLabel = nullptr;
    QPushButton* m_showAll = nullptr;
    QStackedWidget* m_body = nullptr;
    QWidget* m_progressPage = nullptr;
    QProgressBar* m_progress = nullptr;
    QWidget* m_listPage = nullptr;
    QVBoxLayout* m_cardsLayout = nullptr;
    QWidget* m_emptyPage = nullptr;
    QLabel* m_emptyIcon = nullptr;
    QLabel* m_emptyLabel = nullptr;
    QPushButton* m_journal = nullptr;
    QPushButton* m_tasks = nullptr;
    QPushButton* m_add = nullptr;
    QScrollArea* m_cardsScroll = nullptr;
    QList<PromptCard*> m_cards;
    QList<ReminderRecord> m_shownRecords; // what the cards are drawn from, made or not yet
};
