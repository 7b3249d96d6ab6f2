#include "ui/reminders/prompt_screen_fixture.h"

#include "reminders/reminder_batches.h"
#include "support/run_task.h"
#include "ui/accessibility/keyboard_walk.h"
#include "ui/calendar/calendar_view.h"
#include "ui/choice_dialog_driver.h"
#include "ui/common/toggle_switch.h"
#include "ui/reminders/prompt_calendar.h"
#include "ui/reminders/prompt_card.h"
#include "ui/reminders/prompt_title_bar.h"

#include <QAccessible>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

namespace {

// A reminder row: a daily one at 9:00 unless the columns say otherwise.
QString reminderRow(const QString& id, const QString& title, const QString& rule = "DAILY",
                    const QString& date = "NULL, NULL, NULL", const QString& isActive = "1",
                    const QString& flags = "000000000000000") {
    // All values are filled in by one arg() call, so a "%1" inside a title would not be replaced
    // by a later value. They go into the SQL unescaped and must hold no single quote. The date
    // fills three columns without quotes, as "2025, 3, 20" or three NULLs.
    return QStringLiteral("INSERT INTO USER_REMINDERS (REMINDERID, TITLE, BODY, HOUR, MINUTE, "
                          "RECURRENCE_RULE, TARGET_YEAR, TARGET_MONTH, TARGET_DAY, WEEKDAYS, "
                          "SHOW_ON_CALENDAR, IS_ACTIVE, SYNC_FLAGS, ISDELETED) VALUES ('%1', '%2', "
                          "'', 9, 0, '%3', %4, '', 1, %5, '%6', 0)")
        .arg(id, title, rule, date, isActive, flags);
}

// Asks the accessibility interface instead of the widget's own property, so a name Qt derives,
// such as a button's text, counts too. An object without an interface gives an empty name and is
// reported as unnamed.
QString accessibleNameOf(QObject* object) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(object);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

TEST_F(PromptScreenTest, everyControlCarriesAnAccessibleName) {
    // Both reminders are daily, so both cards stay in the list when 14 March is picked.
    seed({reminderRow("r1", "Rent"), reminderRow("r2", "Dentist")});
    openScreen({QDate(2025, 3, 12), std::nullopt});
    clickDay(QDate(2025, 3, 14)); // the header with "Show All" shows too
    settle();
    ASSERT_EQ(screen->cards().size(), 2);

    // Class names are gathered over the whole walk, so one failure lists every unnamed control and
    // not just the first.
    QStringList unnamed;
    for (QWidget* widget : screen->findChildren<QWidget*>()) {
        const bool control = qobject_cast<QAbstractButton*>(widget) ||
                             qobject_cast<CalendarView*>(widget) ||
                             qobject_cast<PromptCard*>(widget);
        if (control && widget->isVisibleTo(screen) && accessibleNameOf(widget).isEmpty())
            unnamed.append(QString::fromLatin1(widget->metaObject()->className()));
    }
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(", ").toStdString();
    for (QAction* action : screen->titleBar().menu().actions())
        EXPECT_FALSE(action->text().isEmpty());

    PromptCard* card = cardOf("r1");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(accessibleNameOf(card), "Rent");
    EXPECT_EQ(accessibleNameOf(&card->activeSwitch()), "Active");
    EXPECT_EQ(accessibleNameOf(&card->deleteButton()), "Delete Reminder");
    EXPECT_EQ(accessibleNameOf(&card->clutterButton()), "Mark as Cluttered");
    const PromptTitleBar& bar = screen->titleBar();
    EXPECT_EQ(bar.clutterButton().toolTip(), "Show Cluttered Reminders");
    EXPECT_EQ(bar.todayButton().toolTip(), "Back to Dashboard & Show All");
    EXPECT_EQ(bar.syncButton().toolTip(), "Sync with Server");
    EXPECT_EQ(bar.moreButton().toolTip(), "More Options");
    EXPECT_EQ(bar.appInfoAction().text(), "App Info (v0.1.0)");
    EXPECT_EQ(bar.backAction().text(), "Back to Dashboard");
}

// The title holds markup on purpose. A QLabel left at its automatic format would draw it as bold
// and italic text, so the format is checked as well as the characters.
TEST_F(PromptScreenTest, cardsShowTitlesAsPlainTextWithTheRuleUnderThem) {
    seed({reminderRow("markup", "<b>bold</b> & <i>x</i>"),
          reminderRow("once", "Dentist", "ONCE", "2025, 3, 20")});
    openScreen();
    EXPECT_EQ(screen->bodyShown(), screen->listPage());
    EXPECT_EQ(cardTitles(), QStringList({"<b>bold</b> & <i>x</i>", "Dentist"}));
    PromptCard* markup = cardOf("markup");
    ASSERT_NE(markup, nullptr);
    EXPECT_EQ(markup->titleLabel().textFormat(), Qt::PlainText);
    // The time's form follows the locale the tests run in.
    const QString daily = markup->subtitleLabel().text();
    const QString once = cardOf("once")->subtitleLabel().text();
    // Looking for "9:00" inside the text accepts "09:00" and "9:00 AM" alike, while the fixed
    // start pins the wording of the rule.
    EXPECT_TRUE(daily.startsWith("Every day at ") && daily.contains("9:00")) << daily.toStdString();
    EXPECT_TRUE(once.startsWith("Once on 20 Mar 2025 at ") && once.contains("9:00"))
        << once.toStdString();
}

// Cards are made in portions: a first part on opening and more whenever the scroll bar reaches its
// end. The exact portion is left open; only at least 10 and fewer than 150 is asked for.
TEST_F(PromptScreenTest, aLongListMakesItsCardsAsItIsScrolledTowardsTheEnd) {
    QStringList rows;
    QStringList titles;
    for (int i = 0; i < 150; ++i) {
        // The number is padded to three digits, so 7 gives "Reminder 007" and the titles sort as
        // text in the same order as by number. The ids are not padded.
        const QString title = QStringLiteral("Reminder %1").arg(i, 3, 10, QLatin1Char('0'));
        rows.append(reminderRow(QStringLiteral("r%1").arg(i), title));
        titles.append(title);
    }
    seed(rows);
    openScreen();
    QCoreApplication::processEvents();
    const qsizetype first = screen->cards().size();
    EXPECT_GE(first, 10);
    EXPECT_LT(first, 150);
    EXPECT_EQ(cardTitles(), titles.mid(0, first));

    auto* scroll = qobject_cast<QScrollArea*>(screen->listPage());
    ASSERT_NE(scroll, nullptr);
    QScrollBar* bar = scroll->verticalScrollBar();
    // Each pass jumps to the current end, and new cards move that end further down. The limit of
    // 20 passes ends the loop even if no cards are added; the comparison after it then fails.
    for (int page = 0; page < 20 && screen->cards().size() < 150; ++page) {
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(cardTitles(), titles);

    // A change redraws the whole list again from its start.
    QTest::mouseClick(&cardOf("r149")->activeSwitch(), Qt::LeftButton);
    // Waiting on the column makes sure the write has landed before settle() looks at the screen.
    waitUntil([this] {
        return column("SELECT IS_ACTIVE FROM USER_REMINDERS WHERE REMINDERID = 'r149'") ==
               QStringList({"0"});
    });
    settle();
    // The redrawn list starts again with its first cards, so the card of r149 may not exist. Its
    // new state is therefore read from the controller's list.
    EXPECT_EQ(cardTitles().first(), titles.first());
    EXPECT_FALSE(screen->controller().reminders().last().isActive);
}

// Follows one switch both ways: on stores 1 and arms a single notification, off stores 0 and takes
// it away. The once date, 20 March 2025, lies ahead of the fixture's clock at 10 March, so there
// is something to arm.
TEST_F(PromptScreenTest, switchOnACardStoresTheStateAndArmsTheReminder) {
    seed({reminderRow("once", "Dentist", "ONCE", "2025, 3, 20", "0")});
    openScreen();
    PromptCard* card = cardOf("once");
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(card->activeSwitch().isChecked());
    // The expected id is worked out from the loaded reminder before the switch is touched; a once
    // reminder uses just this base id.
    const qint64 base = reminders::baseNotificationId(screen->controller().reminders()[0]);

    QTest::mouseClick(&card->activeSwitch(), Qt::LeftButton);
    waitUntil(
        [this] { return column("SELECT IS_ACTIVE FROM USER_REMINDERS") == QStringList({"1"}); });
    settle();
    EXPECT_EQ(notifications->pendingIds(), QList<qint64>({base}));
    // The card is fetched again, since a change redraws the list and the earlier pointer may
    // belong to a deleted widget.
    ASSERT_NE(cardOf("once"), nullptr);
    EXPECT_TRUE(cardOf("once")->activeSwitch().isChecked());

    QTest::mouseClick(&cardOf("once")->activeSwitch(), Qt::LeftButton);
    waitUntil(
        [this] { return column("SELECT IS_ACTIVE FROM USER_REMINDERS") == QStringList({"0"}); });
    settle();
    EXPECT_TRUE(notifications->pendingIds().isEmpty());
}

// Marking a card sets the first of its fifteen flags and, as cluttered reminders are hidden at the
// start, removes it from the list. The button in the title bar brings it back without changing the
// row.
TEST_F(PromptScreenTest, eyeButtonsHideAndShowClutteredReminders) {
    seed({reminderRow("a", "Alpha"), reminderRow("b", "Beta")});
    openScreen();
    QTest::mouseClick(&cardOf("a")->clutterButton(), Qt::LeftButton);
    waitUntil([this] { return cardTitles() == QStringList({"Beta"}); });
    EXPECT_EQ(column("SELECT SYNC_FLAGS FROM USER_REMINDERS WHERE REMINDERID = 'a'"),
              QStringList({"100000000000000"}));

    QToolButton& filter = screen->titleBar().clutterButton();
    QTest::mouseClick(&filter, Qt::LeftButton);
    settle();
    EXPECT_EQ(cardTitles(), QStringList({"Alpha", "Beta"}));
    // Tooltip and accessible name are checked separately because both have to follow the state; a
    // stale name would tell a screen reader the opposite of what a click does.
    EXPECT_EQ(filter.toolTip(), "Hide Cluttered Reminders");
    EXPECT_EQ(filter.accessibleName(), "Hide Cluttered Reminders");
    EXPECT_EQ(cardOf("a")->clutterButton().accessibleName(), "Unmark Cluttered");
}

// A picked day works as a filter that a second click on the same day removes. The two once
// reminders lie on neighbouring days, so picking the 20th must drop "Taxes" from the 21st.
TEST_F(PromptScreenTest, tappingDaysNarrowsTheListAndTappingAgainOrShowAllWidensIt) {
    seed({reminderRow("once", "Dentist", "ONCE", "2025, 3, 20"),
          reminderRow("other", "Taxes", "ONCE", "2025, 3, 21")});
    openScreen();
    EXPECT_FALSE(screen->header().isVisibleTo(screen));

    clickDay(QDate(2025, 3, 20));
    QCoreApplication::processEvents();
    EXPECT_TRUE(screen->header().isVisibleTo(screen));
    EXPECT_EQ(screen->headerLabel().text(), "Reminders for 20 Mar 2025");
    EXPECT_EQ(cardTitles(), QStringList({"Dentist"}));

    clickDay(QDate(2025, 3, 20));
    QCoreApplication::processEvents();
    EXPECT_FALSE(screen->header().isVisibleTo(screen));
    EXPECT_EQ(cardTitles(), QStringList({"Dentist", "Taxes"}));

    // A day without reminders swaps the list for the empty page, yet "Show All" must still be
    // reachable there and clear the selected day.
    clickDay(QDate(2025, 3, 25));
    QCoreApplication::processEvents();
    EXPECT_EQ(screen->bodyShown(), screen->emptyPage());
    EXPECT_EQ(screen->emptyLabel().text(), "No reminders for this date.");
    QTest::mouseClick(&screen->showAllButton(), Qt::LeftButton);
    EXPECT_EQ(cardTitles(), QStringList({"Dentist", "Taxes"}));
    EXPECT_FALSE(screen->controller().selectedDay());
}

// Assistive tools open "More Options" through its ShowMenu action, as on the home screen.
TEST_F(PromptScreenTest, moreOptionsOpensItsMenuFromItsShowMenuAction) {
    openScreen();
    QAccessibleInterface* button =
        QAccessible::queryAccessibleInterface(&screen->titleBar().moreButton());
    // The pointers are asserted step by step because the action below is called through them.
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->state().hasPopup);
    QAccessibleActionInterface* actions = button->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
    EXPECT_TRUE(keyboard::opensMenu(screen->titleBar().menu(), [actions] {
        actions->doAction(QAccessibleActionInterface::showMenuAction());
    }));
}

TEST_F(PromptScreenTest, calendarCellsReadRemindedDaysAndPressingOnePicksIt) {
    seed({reminderRow("once", "Dentist", "ONCE", "2025, 3, 20")});
    openScreen();
    CalendarView& view = screen->calendar().view();
    QAccessibleInterface* calendar = QAccessible::queryAccessibleInterface(&view);
    ASSERT_NE(calendar, nullptr);
    ASSERT_NE(calendar->tableInterface(), nullptr);
    // Turns a day into a table place, seven to a row: index 24 gives row 3, column 3. The day has
    // to be among the visible ones, as indexOf() gives -1 for others. The cell is asked for anew
    // on each call, so its name reflects the current state.
    const auto cellOf = [&view, calendar](const QDate& day) {
        const qsizetype place = view.visibleDays().indexOf(day);
        return calendar->tableInterface()->cellAt(int(place / 7), int(place % 7));
    };
    EXPECT_EQ(cellOf(QDate(2025, 3, 20))->text(QAccessible::Name),
              "Thursday, 20 March 2025, reminders");
    EXPECT_EQ(cellOf(QDate(2025, 3, 21))->text(QAccessible::Name), "Friday, 21 March 2025");

    // The press goes through the accessibility action and must end in the same selection as a
    // mouse click: the header names the day and the cell's name gains "selected".
    cellOf(QDate(2025, 3, 20))
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    QCoreApplication::processEvents();
    EXPECT_EQ(screen->headerLabel().text(), "Reminders for 20 Mar 2025");
    EXPECT_EQ(cellOf(QDate(2025, 3, 20))->text(QAccessible::Name),
              "Thursday, 20 March 2025, reminders, selected");
}

// With no rows at all the wording differs from that of an empty day, which reads "No reminders for
// this date."
TEST_F(PromptScreenTest, emptyScreenSaysSo) {
    openScreen();
    EXPECT_EQ(screen->bodyShown(), screen->emptyPage());
    EXPECT_EQ(screen->emptyLabel().text(), "No reminders set.");
}

// The screen is opened on one reminder by its id. Cancelling the question leaves that view as it
// was, while deleting ends the isolation, so the remaining reminder appears and the header goes.
TEST_F(PromptScreenTest, deletingFromTheIsolatedViewAsksThenShowsTheRest) {
    seed({reminderRow("one", "Alpha"), reminderRow("two", "Beta")});
    openScreen({std::nullopt, QStringLiteral("two")});
    EXPECT_EQ(screen->headerLabel().text(), "Isolated Reminder View");
    EXPECT_EQ(cardTitles(), QStringList({"Beta"}));

    QTest::mouseClick(&cardOf("two")->deleteButton(), Qt::LeftButton);
    choicedialogs::answer(choicedialogs::waitForOne(), "Cancel");
    settle();
    EXPECT_EQ(cardTitles(), QStringList({"Beta"}));

    QTest::mouseClick(&cardOf("two")->deleteButton(), Qt::LeftButton);
    choicedialogs::answer(choicedialogs::waitForOne(), "Delete");
    waitUntil([this] { return cardTitles() == QStringList({"Alpha"}); });
    settle();
    EXPECT_FALSE(screen->header().isVisibleTo(screen));
    // Deleting only marks the row: it stays in the table with ISDELETED at 1.
    EXPECT_EQ(column("SELECT ISDELETED FROM USER_REMINDERS WHERE REMINDERID = 'two'"),
              QStringList({"1"}));
}

// A click on a card's title passes the stored reminder to the editor, and the plus button passes
// none. The new reminder's day is 2 April, the one the screen was opened with, not the clock's 10
// March.
TEST_F(PromptScreenTest, cardsAndThePlusButtonOpenTheEditorAndASaveShowsUp) {
    seed({reminderRow("one", "Alpha")});
    openScreen({QDate(2025, 4, 2), std::nullopt});

    QTest::mouseClick(&cardOf("one")->titleLabel(), Qt::LeftButton);
    settle();
    ASSERT_EQ(editorOpenings.size(), 1);
    ASSERT_TRUE(editorOpenings[0].existing);
    EXPECT_EQ(editorOpenings[0].existing->id, "one");

    editorWrites = [this] { seed({reminderRow("new", "Brand new")}); };
    editorSaves = true;
    QTest::mouseClick(&screen->addButton(), Qt::LeftButton);
    waitUntil([this] { return cardTitles().contains("Brand new"); });
    ASSERT_EQ(editorOpenings.size(), 2);
    EXPECT_FALSE(editorOpenings[1].existing);
    EXPECT_EQ(editorOpenings[1].initialDay, QDate(2025, 4, 2));
}

// Each way back ends the task that pushing the screen started. The buttons pass a word to the
// caller, and the menu entry passes an empty QVariant.
TEST_F(PromptScreenTest, eachWayBackClosesTheScreenWithItsResult) {
    struct Case {
        const char* name;
        std::function<void(PromptSettingsScreen&)> press;
        QVariant result;
    };
    const QList<Case> cases = {
        {"Journal", [](auto& s) { QTest::mouseClick(&s.journalButton(), Qt::LeftButton); },
         QStringLiteral("Journal")},
        {"Tasks", [](auto& s) { QTest::mouseClick(&s.tasksButton(), Qt::LeftButton); },
         QStringLiteral("Tasks")},
        {"Today icon",
         [](auto& s) { QTest::mouseClick(&s.titleBar().todayButton(), Qt::LeftButton); },
         QStringLiteral("ResetAll")},
        {"Back to Dashboard", [](auto& s) { s.titleBar().backAction().trigger(); }, QVariant()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case needs a fresh screen, because the press closes it and its task is moved out
        // and used up.
        openScreen();
        c.press(*screen);
        const QVariant result = testsupport::runTask(std::move(*closed));
        EXPECT_EQ(result, c.result);
        EXPECT_NE(navigator->top(), screen);
    }
}

// Selection outranks the other roles: a selected day gets the strong fill and white text and loses
// the outline, even when it is today. Today alone is outlined and bold, a mark alone only fills,
// and today with a mark combines the two.
TEST(PromptDayStyle, selectedTodayAndMarkedDaysLookAsTheirRolesSay) {
    // Black is passed in for both themes, so white text can come only from the style's own choice
    // for selected days.
    const QColor text(Qt::black);
    struct Case {
        bool today, selected, marked;
        bool filled, outlined, bold, whiteText;
    };
    const Case cases[] = {
        {false, false, false, false, false, false, false},
        {false, false, true, true, false, false, false},
        {true, false, false, false, true, true, false},
        {true, false, true, true, true, true, false},
        {false, true, true, true, false, true, true},
        {true, true, false, true, false, true, true},
    };
    // The same table is used for light and dark, so the theme may change shades but not which
    // parts are drawn.
    for (const bool dark : {false, true}) {
        for (const Case& c : cases) {
            const DayCellStyle style = promptDayStyle(c.today, c.selected, c.marked, dark, text);
            EXPECT_EQ(style.background.has_value(), c.filled);
            EXPECT_EQ(style.border.has_value(), c.outlined);
            EXPECT_EQ(style.bold, c.bold);
            EXPECT_EQ(style.text == QColor(Qt::white), c.whiteText);
            // Selection is tested first because a day can be both selected and marked, and then
            // the selection's fill must win over the tint.
            if (c.selected) {
                EXPECT_EQ(*style.background, QColor(0x67, 0x3A, 0xB7));
            } else if (c.marked) {
                EXPECT_NE(*style.background, QColor(0x67, 0x3A, 0xB7)) << "a tint, not the fill";
            }
        }
    }
}

} // namespace
