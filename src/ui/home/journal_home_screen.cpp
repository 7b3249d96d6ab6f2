/*
 * Assembles the home screen and connects its widgets to a HomeController, which holds the state.
 * User actions go from the widgets through connectControls(), onCardAction() and onMenuItem() to
 * the controller or its list, cards and trail; its changed signal comes back to redraw(), which
 * reads the state again and updates the widgets. Row changes take a separate path from HomeList
 * straight into the list's model. The screen also opens the editor, reminders, trivia and login
 * screens through the navigator. After construction, open() starts the controller's work.
 */
#include "ui/home/journal_home_screen.h"

#include "ui/backup/backup_menu_flow.h"

#include "home/home_controller.h"
#include "platform/app_info.h"
#include "platform/clock.h"
#include "sync/journal_service.h"
#include "ui/brief_messages.h"
#include "ui/common/dialog_asker.h"
#include "ui/common/screen_parts.h"
#include "ui/editor_screen/editor_screen.h"
#include "ui/foreground_watcher.h"
#include "ui/home/about_box.h"
#include "ui/home/breadcrumb_header.h"
#include "ui/home/home_body_column.h"
#include "ui/home/entry_list_model.h"
#include "ui/home/entry_list_view.h"
#include "ui/home/home_bottom_bar.h"
#include "ui/home/home_calendar.h"
#include "ui/home/home_empty_state.h"
#include "ui/home/home_title_bar.h"
#include "ui/navigator.h"
#include "ui/organisers/home_organisers.h"
#include "ui/reminders/prompt_dialog.h"
#include "ui/reminders/prompt_settings_screen.h"
#include "ui/trivia/daily_trivia_screen.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QMouseEvent>
#include <QProgressBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The order of the values must follow the members of HomeServices, since they are matched by
// position.
HomeServices homeServicesFrom(const HomeScreenContext& context) {
    return HomeServices{context.cQ,          context.db,         context.journalService,
                        context.notificationService, context.preferences, context.clipboard,
                        context.clock,       context.appInfo,    context.serverBaseUrl};
}

// Opens the reminder editor over `parent`. Its asker belongs to this call, so a save that ends after
// the reminders screen closed still has somewhere to report a failure (the window's brief bar).
QCoro::Task<bool> openReminderEditor(QWidget* parent, CQuery& cQ,
                                     NotificationService& notificationService, const Clock& clock,
                                     BriefMessages& briefMessages,
                                     std::optional<ReminderRecord> existing, QDate initialDay) {
    DialogAsker asker(parent, briefMessages);
    // The task is awaited here rather than returned, because asker lives in this coroutine's frame
    // and the dialog uses it until the await ends.
    co_return co_await showPromptDialog(
        parent, PromptDialogServices{cQ, notificationService, clock, asker}, std::move(existing),
        initialDay);
}

} // namespace

JournalHomeScreen::JournalHomeScreen(HomeScreenContext context, QWidget* parent)
    : QWidget(parent)
    , m_context(std::move(context)) {
    setObjectName(QStringLiteral("JournalHomeScreen"));
    setAccessibleName(QStringLiteral("Journal"));
    // The asker comes first because both the backup flow and the controller are given a reference
    // to it.
    m_asker = std::make_unique<DialogAsker>(this, m_context.briefMessages);
    m_backup = std::make_unique<BackupMenuFlow>(this, m_context.cQ, *m_asker,
                                                m_context.serverBaseUrl);
    m_controller = new HomeController(homeServicesFrom(m_context), *m_asker, *this, this);
    const Clock& clock = m_context.clock;

    m_titleBar = new HomeTitleBar(this);
    m_calendar = new HomeCalendar(*m_controller, clock, this);
    m_breadcrumbs = new BreadcrumbHeader(*m_controller, clock, this);
    m_progress = new QProgressBar(this);
    // A range of 0 to 0 turns the bar into a busy indicator, as the length of a load is not known.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setMaximumWidth(240);
    auto* progressPage = new QWidget(this);
    auto* progressLayout = new QVBoxLayout(progressPage);
    progressLayout->addWidget(m_progress, 0, Qt::AlignCenter);
    // The lambda captures what the local reference refers to, the clock of the context, so it
    // stays usable after the constructor returns.
    m_list = new EntryListView([&clock] { return clock.now(); }, this);
    m_emptyState = new HomeEmptyState(this);
    m_body = new QStackedWidget(this);
    // The progress page must stay the first one: redraw() selects it by index 0, while the list
    // and the empty state are selected by pointer.
    m_body->addWidget(progressPage);
    m_body->addWidget(m_list);
    m_body->addWidget(m_emptyState);
    m_bottomBar = new HomeBottomBar(this);

    m_column = new HomeBodyColumn(m_calendar, m_breadcrumbs, m_body, *m_list, this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_titleBar);
    layout->addWidget(m_column, 1);
    layout->addWidget(screenparts::divider(this));
    layout->addWidget(m_bottomBar);

    // The controls are connected before the first redraw, which needs every widget it touches to
    // exist already. m_organisers is also created in connectControls(), not above.
    connectControls();
    redraw();
}

JournalHomeScreen::~JournalHomeScreen() {
    // Members such as m_asker are destroyed after this body has run, so the controller is closed
    // while the asker it was given still exists.
    m_controller->close();
}

void JournalHomeScreen::open() {
    // Watching starts here: a return to the foreground means one after this opening.
    delete m_foreground;
    // Deleting the previous watcher also drops its connection, so after a second open() one return
    // to the foreground still makes one call to _handleAppResume().
    m_foreground = new ForegroundWatcher(this);
    connect(m_foreground, &ForegroundWatcher::returnedToForeground, m_controller,
            [c = m_controller] { c->_handleAppResume(); });
    m_controller->open();
}

void JournalHomeScreen::connectControls() {
    HomeController* c = m_controller;
    // The navigator deletes a closed screen only later; work still waiting must not navigate from
    // it in between (pop() and replaceAll() act on whatever is shown by then).
    connect(&m_context.navigator, &Navigator::screenClosed, c, [this, c](QWidget* screen) {
        // The signal reports any screen that closes, so only this one's own closing counts.
        // m_organisers is assigned further down, but the lambda reads it through this when the
        // signal arrives.
        if (screen == this) {
            c->close();
            m_organisers->close();
        }
    });
    HomeList* list = &c->list();
    EntryListModel* model = &m_list->entryModel();
    // The model keeps this callback outside any signal connection, so Qt does not drop it when the
    // list is destroyed. The QPointer turns a late request for rows into a no-op instead.
    model->setRowRequester([list = QPointer<HomeList>(list)](int first, int last) {
        if (list)
            list->requestRows(first, last);
    });
    // A new list replaces the model's rows as a whole. The connections after it pass on arriving,
    // appended and removed rows one by one, so that such changes need no full replacement.
    connect(list, &HomeList::entriesReplaced, this,
            [this, list] { m_list->entryModel().setRows(list->rows()); });
    connect(list, &HomeList::rowsArrived, model, &EntryListModel::rowsArrived);
    connect(list, &HomeList::rowsAppending, model, &EntryListModel::rowsAppending);
    connect(list, &HomeList::rowsAppended, model, &EntryListModel::rowsAppended);
    connect(list, &HomeList::rowRemoving, model, &EntryListModel::rowRemoving);
    connect(list, &HomeList::rowRemoved, model, &EntryListModel::rowRemoved);
    connect(c, &HomeController::changed, this, &JournalHomeScreen::redraw);
    // This carries text from the list back into the field. It does not loop, because the title bar
    // reports only what the user edits.
    connect(list, &HomeList::searchFieldTextRequested, m_titleBar,
            &HomeTitleBar::setSearchFieldText);

    connect(m_titleBar, &HomeTitleBar::searchTapped, list, &HomeList::startSearch);
    connect(m_titleBar, &HomeTitleBar::searchHeld, list, &HomeList::startDeepSearch);
    connect(m_titleBar, &HomeTitleBar::searchTextEdited, c,
            [c](const QString& text) { c->list().searchTextChanged(text); });
    connect(m_titleBar, &HomeTitleBar::closeSearchPressed, c, [c] { c->list().closeSearch(); });
    connect(m_titleBar, &HomeTitleBar::clutterPressed, c, [c] { c->list().toggleCluttered(); });
    connect(m_titleBar, &HomeTitleBar::clearFilterPressed, c,
            [c] { c->list().clearFilterAndShowAll(); });
    connect(m_titleBar, &HomeTitleBar::syncPressed, c, [c] { c->_manualSync(); });
    connect(m_titleBar, &HomeTitleBar::menuItemChosen, this, &JournalHomeScreen::onMenuItem);
    // The callback applies a chosen notebook to the list as a type and a search text. A notebook
    // without a text passes an empty string.
    m_organisers = new HomeOrganisers(
        {m_context.cQ, m_context.journalService, m_context.clock}, m_context.urlLauncher,
        m_context.briefMessages, this, [c](const NotebookQuery& query) {
            c->list().applyNotebookQuery(query.listedEntryType(),
                                         query.searchText.value_or(QString()));
        });
    connect(m_titleBar, &HomeTitleBar::notebooksPressed, m_organisers,
            &HomeOrganisers::toggleNotebooks);
    connect(m_titleBar, &HomeTitleBar::savedUrlsPressed, m_organisers,
            &HomeOrganisers::toggleQuickLinks);
    // Both values are read at the moment of the press, so the notebook gets the text in the field
    // and the type filter as they are then. Once it has been saved, the notebookSaved connection
    // below closes the search.
    connect(m_titleBar, &HomeTitleBar::saveNotebookPressed, m_organisers, [this, c] {
        m_organisers->saveCurrentSearch(m_titleBar->searchField().text(), c->list().typeFilter());
    });
    connect(m_organisers, &HomeOrganisers::notebookSaved, c, [c] { c->list().closeSearch(); });

    connect(m_bottomBar, &HomeBottomBar::journalPressed, c, [c] { c->pressJournal(); });
    connect(m_bottomBar, &HomeBottomBar::tasksPressed, c, [c] { c->pressTasks(); });
    connect(m_bottomBar, &HomeBottomBar::remindersPressed, c, [c] { c->pressReminders(); });

    connect(m_list, &EntryListView::cardAction, this,
            &JournalHomeScreen::onCardAction);
    // A long press opens the entry's child links through the trail. When that leaves the
    // breadcrumb trail non-empty, redraw() swaps the calendar for the breadcrumbs.
    connect(m_list, &EntryListView::cardLongPressed, c,
            [c](const HomeEntry& entry) { c->trail()._loadChildLinks(entry); });
    // The anchor card in the breadcrumbs shares the handler of the list's cards, so an action has
    // the same effect in both places.
    connect(m_breadcrumbs, &BreadcrumbHeader::anchorAction, this,
            &JournalHomeScreen::onCardAction);

}

// Turns a card's action into the matching call on the controller's cards. Nothing is updated here;
// the view follows through the signals of the controller and its list.
void JournalHomeScreen::onCardAction(CardAction action, const HomeEntry& entry) {
    HomeController* c = m_controller;
    switch (action) {
    case CardAction::Open:
        c->cards().openEntry(entry);
        break;
    case CardAction::Pin:
        c->cards().togglePin(entry);
        break;
    case CardAction::CopyLink:
        c->cards().copyLink(entry);
        break;
    case CardAction::ToggleClutter:
        c->cards().toggleClutteredFlag(entry);
        break;
    case CardAction::Delete:
        c->cards()._attemptHideEntry(entry);
        break;
    case CardAction::None:
        break;
    }
}

// The values are the data strings of the title bar's menu, not its visible labels. An unknown
// value is ignored, so a new menu item also needs a branch here.
void JournalHomeScreen::onMenuItem(const QString& value) {
    if (value == QStringLiteral("logout")) {
        m_controller->_logout();
    } else if (value == QStringLiteral("trivia")) {
        openTrivia();
    } else if (value == QStringLiteral("about")) {
        showAboutBox(this, m_context.appInfo.versionText());
    } else if (value == QStringLiteral("wipe")) {
        m_controller->_wipeData();
    } else if (value == QStringLiteral("factory_reset")) {
        m_controller->_factoryReset();
    } else if (value == QStringLiteral("export")) {
        m_backup->exportJournal();
    } else if (value == QStringLiteral("restore")) {
        restoreBackup();
    }
}

QCoro::Task<> JournalHomeScreen::restoreBackup() {
    // The screen can be destroyed while the restore is waiting. The guard is therefore tested
    // before m_controller is read, and a restore that changed nothing skips the refresh.
    const QPointer<JournalHomeScreen> self(this);
    auto restoring = m_backup->restoreBackup();
    const bool changed = co_await restoring;
    if (self && changed)
        co_await m_controller->list()._refreshDashboard();
}

void JournalHomeScreen::openTrivia() {
    auto* trivia = new DailyTriviaScreen(
        TriviaServices{m_context.journalService.server(), m_context.triviaServiceUrl},
        m_context.navigator, m_context.briefMessages);
    // The trivia screen hands nothing back.
    (void)m_context.navigator.push(trivia);
    // The screen is opened after it has been pushed, the same order as in openReminders().
    trivia->open();
}

// Brings every part of the screen in line with the controller. It runs on each change, so it must
// give the same result when repeated and must not alter the controller's state.
void JournalHomeScreen::redraw() {
    const HomeController& c = *m_controller;
    const bool drilling = !c.trail().breadcrumbTrail().isEmpty();
    m_titleBar->showState({c.list().isSearching(), c.list().isDeepSearch(),
                           c.list().showCluttered(), c.appVersionLabel()});
    // The calendar makes room for both a search and a drill-down into linked entries, so it shows
    // only when neither is going on.
    m_column->setCalendarShown(!c.list().isSearching() && !drilling);
    // A hidden calendar is not refreshed; it catches up in the redraw that shows it again.
    // isVisibleTo() is used because the first redraw happens before the screen itself is visible,
    // when isVisible() would be false.
    if (m_calendar->isVisibleTo(this))
        m_calendar->refresh();
    m_breadcrumbs->setVisible(drilling);
    if (drilling)
        m_breadcrumbs->refresh();
    m_bottomBar->showState(c.list().typeFilter(), c.list().hasOverdueTasks());

    // Loading is checked before emptiness. Otherwise a list that has no entries yet would show
    // "Your day is a blank canvas." until they arrived.
    if (c.list().isLoading()) {
        m_body->setCurrentIndex(0);
        return;
    }
    // A new list reaches the model through entriesReplaced; other changes (a pin, a flag) only
    // repaint the cards.
    m_list->viewport()->update();
    if (c.list().entries().isEmpty()) {
        // The wording is set before the page is shown, so a search that finds nothing does not
        // flash the text for an empty day.
        m_emptyState->showFor(c.list().isSearching());
        m_body->setCurrentWidget(m_emptyState);
    } else {
        m_body->setCurrentWidget(m_list);
    }
}

QWidget* JournalHomeScreen::bodyShown() const {
    return m_body->currentWidget();
}

QCoro::Task<QVariant> JournalHomeScreen::openEditor(EditorRequest request) {
    EditorScreenParameters parameters{request.entryId, request.content, request.date,
                                      request.entryType, request.assignedTo};
    EditorScreenServices editorServices{m_context.journalService, m_context.cQ,
                                        m_context.navigator,      m_context.briefMessages,
                                        m_context.urlLauncher,    m_context.clipboard};
    auto* editor = new EditorScreen(std::move(parameters), editorServices);
    // The navigator's task is handed on as it is, so the caller awaits the result of the pushed
    // editor directly.
    return m_context.navigator.push(editor);
}

QCoro::Task<QVariant> JournalHomeScreen::openReminders(std::optional<QString> entryId,
                                                       std::optional<QDate> selectedDay,
                                                       bool animated) {
    Q_UNUSED(animated) // the navigator shows screens without a transition
    PromptSettingsParameters parameters;
    parameters.initialDate = selectedDay;
    // A notification without an id isolates nothing.
    if (entryId && !entryId->isEmpty())
        parameters.isolatedId = std::move(entryId);
    // An editor opener supplied with the context takes precedence; without one, the real reminder
    // dialog is used.
    PromptSettingsContext context{m_context.cQ,
                                  m_context.journalService,
                                  m_context.notificationService,
                                  m_context.navigator,
                                  m_context.briefMessages,
                                  m_context.clock,
                                  m_context.appInfo,
                                  m_context.openPromptEditor ? m_context.openPromptEditor
                                                             : realReminderEditor()};
    auto* screen = new PromptSettingsScreen(std::move(context), std::move(parameters));
    // The task is kept rather than awaited, so that open() runs straight after the push and the
    // caller does the waiting.
    auto closed = m_context.navigator.push(screen);
    screen->open();
    return closed;
}

PromptEditorOpener JournalHomeScreen::realReminderEditor() const {
    // The lambda captures the services rather than this, so the opener does not reach through the
    // home screen when it is called later.
    return [&cQ = m_context.cQ, &notificationService = m_context.notificationService,
            &clock = m_context.clock, &briefMessages = m_context.briefMessages](
               QWidget* parent, std::optional<ReminderRecord> existing, QDate initialDay) {
        // The lambda is not a coroutine itself; it passes the references on as arguments and
        // returns the task. The running task therefore does not depend on the lambda's captures
        // still existing.
        return openReminderEditor(parent, cQ, notificationService, clock, briefMessages,
                                  std::move(existing), initialDay);
    };
}

void JournalHomeScreen::showLogin() {
    // Without a factory for the login screen this does nothing, and the current screens stay.
    if (m_context.makeLoginScreen)
        m_context.navigator.replaceAll(m_context.makeLoginScreen());
}

// Returns whether a level was left. On false, the key and mouse handlers pass their event on to
// QWidget.
bool JournalHomeScreen::handleBack() {
    return m_controller->trail().goBackOneLevel();
}

void JournalHomeScreen::keyPressEvent(QKeyEvent* event) {
    // The modifiers are compared for equality, so Left counts as back with Alt alone and not with,
    // say, Ctrl+Alt.
    const bool back = event->key() == Qt::Key_Back || event->key() == Qt::Key_Escape ||
                      (event->key() == Qt::Key_Left && event->modifiers() == Qt::AltModifier);
    // Escape first leaves a search, as its close button does.
    if (event->key() == Qt::Key_Escape && m_controller->list().isSearching() &&
        m_controller->trail().breadcrumbTrail().isEmpty()) {
        m_controller->list().closeSearch();
        event->accept();
        return;
    }
    if (back && handleBack()) {
        event->accept();
        return;
    }
    // The base class ignores keys it does not handle, which lets the parent widget have them.
    QWidget::keyPressEvent(event);
}

void JournalHomeScreen::mouseReleaseEvent(QMouseEvent* event) {
    // The mouse's back button follows the trail only; unlike Escape, it does not close a search.
    if (event->button() == Qt::BackButton && handleBack()) {
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}
