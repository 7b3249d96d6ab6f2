#pragma once

#include "home/home_entry.h"
#include "home/home_interactions.h"
#include "platform/build_config.h"
#include "ui/home/entry_card_painter.h"
#include "ui/reminders/prompt_settings_screen.h"

#include <QWidget>

class ForegroundWatcher;

#include <functional>
#include <memory>

class BackupMenuFlow;
class BreadcrumbHeader;
class BriefMessages;
class Clipboard;
class DialogAsker;
class EntryListView;
class HomeBodyColumn;
class HomeBottomBar;
class HomeCalendar;
class HomeController;
class HomeEmptyState;
class HomeOrganisers;
class HomeTitleBar;
class Navigator;
class QProgressBar;
class QStackedWidget;
class AppDatabase;
class AppInfo;
class Clock;
class CQuery;
class JournalService;
class NotificationService;
class PreferencesStore;
class UrlLauncher;

// What the home screen is made with; everything outlives the screen.
struct HomeScreenContext {
    CQuery& cQ;
    AppDatabase& db;
    JournalService& journalService;
    NotificationService& notificationService;
    Navigator& navigator;
    BriefMessages& briefMessages;
    // Makes the login screen that replaces this one after logging out.
    std::function<QWidget*()> makeLoginScreen;
    PreferencesStore& preferences;
    const Clock& clock;
    const AppInfo& appInfo;
    Clipboard& clipboard;
    // Handed on to the editor, which opens web addresses with it.
    UrlLauncher& urlLauncher;
    QString serverBaseUrl; // entry links are serverBaseUrl + "/entry/" + id
    // Opens the reminder editor from the reminders screen; none: the real editor dialog (tests
    // put a scripted one here).
    PromptEditorOpener openPromptEditor{};
    // The public trivia-question service the trivia screen asks for free-play questions.
    QString triviaServiceUrl = QString::fromUtf8(buildconfig::kTriviaBaseUrl);
};

// The main screen: title bar with search, the calendar, the list of entry cards (or a drill-down
// through linked entries) and the bottom bar. HomeController holds the state and does the work;
// this widget draws the state, answers the controller's questions with dialogs (`DialogAsker`)
// and opens the other screens.
class JournalHomeScreen : public QWidget, public HomeInteractions {
    Q_OBJECT
public:
    explicit JournalHomeScreen(HomeScreenContext context, QWidget* parent = nullptr);
    ~JournalHomeScreen() override;

    // Starts the screen's work: loads, sync, notification taps. Separate from construction so
    // that tests can wire things first.
    void open();

    HomeController& controller() const { return *m_controller; }
    HomeTitleBar& titleBar() const { return *m_titleBar; }
    HomeBottomBar& bottomBar() const { return *m_bottomBar; }
    // The notebooks and quick-links drawers and the save of the search as a notebook.
    HomeOrganisers& organisers() const { return *m_organisers; }
    // "Export Journal…" and "Restore Backup…" (tests put their own file choosers in).
    BackupMenuFlow& backupFlow() const { return *m_backup; }
    EntryListView& listView() const { return *m_list; }
    HomeEmptyState& emptyState() const { return *m_emptyState; }
    HomeCalendar& calendar() const { return *m_calendar; }
    BreadcrumbHeader& breadcrumbHeader() const { return *m_breadcrumbs; }
    QProgressBar& progress() const { return *m_progress; }
    // The scrolling column of the calendar (or breadcrumbs) and the list.
    HomeBodyColumn& bodyColumn() const { return *m_column; }
    // The part of the body on show: the progress bar, the list or the empty state.
    QWidget* bodyShown() const;

    // HomeInteractions
    QCoro::Task<QVariant> openEditor(EditorRequest request) override;
    QCoro::Task<QVariant> openReminders(std::optional<QString> entryId,
                                        std::optional<QDate> selectedDay, bool animated) override;
    void showLogin() override;

    // "Back": one level up while a drill-down is open; false when the screen has nothing to undo.
    bool handleBack();

private:
    PromptEditorOpener realReminderEditor() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void redraw();
    void connectControls();
    void onCardAction(CardAction action, const HomeEntry& entry);
    void onMenuItem(const QString& value);
    void openTrivia();
    // Restores a backup and reloads the list when it changed anything.
    QCoro::Task<> restoreBackup();

    HomeScreenContext m_context;
    std::unique_ptr<DialogAsker> m_asker;
    std::unique_ptr<BackupMenuFlow> m_backup;
    HomeController* m_controller;
    HomeTitleBar* m_titleBar;
    HomeCalendar* m_calendar;
    BreadcrumbHeader* m_breadcrumbs;
    QStackedWidget* m_body;
    HomeBodyColumn* m_column;
    QProgressBar* m_progress;
    EntryListView* m_list;
    HomeEmptyState* m_emptyState;
    HomeBottomBar* m_bottomBar;
    HomeOrganisers* m_organisers = nullptr;
    ForegroundWatcher* m_foreground = nullptr; // coming back to the foreground refreshes and syncs
};
