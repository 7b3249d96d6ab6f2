/*
 * Drives the reminder editor through its visible controls and compares the stored row with what
 * was clicked. A typical test opens the dialog, types a title, chooses a repeat kind, clicks chips
 * or pickers, then clicks "Save" and calls finish() before it reads storedRules(). The editing
 * tests first store a row and open the dialog on it. The last test saves nothing and walks the
 * widget tree for unnamed controls. Expected rows are one text with "|" between the fields, so a
 * changed default in any of them shows up.
 */
#include "ui/reminders/prompt_dialog_fixture.h"

#include "reminders/prompt_editor.h"
#include "reminders/reminder_rules.h"
#include "ui/brief_messages.h"
#include "ui/common/date_time_pickers.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimeEdit>

// The defaults come from open(): its initial day, 5 December 2024, fills the date label, and the
// time starts at 9:00. Controls of the other repeat kinds are checked with shows(), because find()
// itself fails the test when a widget is missing.
TEST_F(PromptDialogTest, aNewOnceReminderTakesItsDateAndTimeFromThePickers) {
    open();
    EXPECT_EQ(dialog->windowTitle(), "New Reminder");
    EXPECT_EQ(labelText("Heading"), "New Reminder");
    EXPECT_EQ(QApplication::focusWidget(), find<QLineEdit>("Reminder Title"));
    EXPECT_EQ(find<QComboBox>("Repeat")->currentText(), "Once");
    EXPECT_EQ(labelText("Date"), "Date: 5 Dec 2024");
    EXPECT_EQ(labelText("Time"), reminders::timeOfDayText(QTime(9, 0)));
    EXPECT_TRUE(find<QCheckBox>("Show on Calendar")->isChecked());
    EXPECT_FALSE(shows("Repeat on days:") || shows("Monday") || shows("Exact date 1") ||
                 shows("In Month"));

    type("Reminder Title", "  Rent ");
    type("Message (Optional)", "Pay the landlord");

    // While a picker is open, names are looked up in the picker instead of the dialog, so the "OK"
    // and "Cancel" clicked here are the picker's. The date label is read after "OK", once the
    // picked day has been taken over.
    click("Change Date");
    auto* datePicker = qobject_cast<DatePickerDialog*>(dialog->openPicker());
    ASSERT_NE(datePicker, nullptr);
    // The choosable range starts 24 hours before now and ends with 2100.
    EXPECT_EQ(datePicker->calendar()->minimumDate(), QDate(2024, 12, 3));
    EXPECT_EQ(datePicker->calendar()->maximumDate(), QDate(2100, 1, 1));
    EXPECT_EQ(datePicker->calendar()->selectedDate(), QDate(2024, 12, 5));
    datePicker->calendar()->setSelectedDate(QDate(2024, 12, 20));
    click("OK");
    EXPECT_EQ(labelText("Date"), "Date: 20 Dec 2024");

    click("Change Time");
    auto* timePicker = qobject_cast<TimePickerDialog*>(dialog->openPicker());
    ASSERT_NE(timePicker, nullptr);
    timePicker->timeEdit()->setTime(QTime(18, 30));
    click("Cancel"); // the picker's: nothing changes
    EXPECT_EQ(labelText("Time"), reminders::timeOfDayText(QTime(9, 0)));
    ASSERT_NE(dialog.data(), nullptr) << "only the picker closed";
    click("Change Time");
    // The picker is opened afresh after the cancelled one, so 18:30 has to be set again before
    // "OK" can take it over.
    qobject_cast<TimePickerDialog*>(dialog->openPicker())->timeEdit()->setTime(QTime(18, 30));
    click("OK");
    EXPECT_EQ(labelText("Time"), reminders::timeOfDayText(QTime(18, 30)));

    click("Save");
    // The row is written by the save that follows the dialog, so finish() has to come before any
    // look at the database.
    EXPECT_TRUE(finish());
    // The title is stored trimmed: "  Rent " becomes "Rent". The weekday field stays empty for a
    // once rule, which gives the two bars after the date.
    EXPECT_EQ(storedRules(), QStringList("Rent|Pay the landlord|18:30|ONCE|2024-12-20||011"));
    EXPECT_EQ(graph.notifications->pendingIds().size(), 1);
}

// A title of three spaces counts as blank. The refusal must leave the dialog usable, which the
// later click on "Cancel" relies on.
TEST_F(PromptDialogTest, aBlankTitleKeepsTheDialogOpenAndCancelStoresNothing) {
    open();
    type("Reminder Title", "   ");
    click("Save");
    ASSERT_TRUE(dialog->isVisible());
    // The message is looked up among the dialog's own children; the check of asker.briefs at the
    // end makes sure that nothing was announced outside the dialog as well.
    auto* message = dialog->findChild<BriefMessages*>();
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->isVisible());
    EXPECT_EQ(message->text(), "Please enter a title.");

    click("Cancel");
    EXPECT_FALSE(finish());
    EXPECT_TRUE(storedRules().isEmpty());
    EXPECT_TRUE(asker.briefs.isEmpty());
}

// Monday starts selected although the initial day, 5 December 2024, is a Thursday, so the weekly
// default does not follow the day the dialog was opened for.
TEST_F(PromptDialogTest, weeklyChipsKeepAtLeastOneDay) {
    open();
    type("Reminder Title", "Gym");
    choose("Repeat", "Weekly");
    EXPECT_TRUE(shows("Monday"));
    EXPECT_FALSE(shows("Date"));
    EXPECT_FALSE(find<QCheckBox>("Show on Calendar")->isChecked());
    EXPECT_TRUE(selected("Monday"));

    // The same click has two outcomes: here Monday is the only day and stays on, while after
    // Friday and Sunday have joined it the click turns it off.
    click("Monday");
    EXPECT_TRUE(selected("Monday")) << "the only day stays";
    click("Friday");
    click("Sunday");
    click("Monday");
    EXPECT_FALSE(selected("Monday"));
    EXPECT_TRUE(selected("Friday"));
    EXPECT_TRUE(selected("Sunday"));
    click("Show on Calendar");

    click("Save");
    EXPECT_TRUE(finish());
    // Days are stored as numbers with Monday as 1, so Friday and Sunday give "5,7". Hour and
    // minute are not padded: 9:00 is stored as "9:0". The weekly rule carries 2024-1-1 as its
    // date, not the initial day.
    EXPECT_EQ(storedRules(), QStringList("Gym||9:0|WEEKLY|2024-1-1|5,7|011"));
}

// Exact dates and weekday selectors exclude each other, and the one touched last wins. "Weekend
// Rule" can be used only while the rule is made of dates.
TEST_F(PromptDialogTest, monthlyDatesAndWeekdaySelectorsFollowTheirRules) {
    open();
    type("Reminder Title", "Rent");
    choose("Repeat", "Monthly");
    EXPECT_FALSE(find<QCheckBox>("Weekend Rule")->isEnabled());

    choose("1st Weekday", "Monday");
    click("Exact date 15");
    EXPECT_EQ(find<QComboBox>("1st Weekday")->currentText(), "None");
    // Date 31 and "Last Day" are one choice, stored as 0. With 15 picked before it the row holds
    // "15,0", and the target day is 15.
    click("Exact date 31");
    EXPECT_TRUE(selected("Last Day"));
    EXPECT_FALSE(selected("First Day"));
    EXPECT_TRUE(find<QCheckBox>("Weekend Rule")->isEnabled());

    click("Save");
    EXPECT_TRUE(finish());
    EXPECT_EQ(storedRules(), QStringList("Rent||9:0|MONTHLY|2024-1-15|15,0|011"));
}

// The reverse direction: a weekday choice clears dates picked earlier. It also resets the other
// weekday selector, so "Last Weekday" falls back to "None" once "1st Weekday" is set.
TEST_F(PromptDialogTest, monthlyFirstWeekdayClearsTheDates) {
    open();
    type("Reminder Title", "Meeting");
    choose("Repeat", "Monthly");
    click("First Day");
    EXPECT_TRUE(selected("Exact date 1"));
    click("Weekend Rule");
    choose("Last Weekday", "Friday");
    choose("1st Weekday", "Monday");
    EXPECT_EQ(find<QComboBox>("Last Weekday")->currentText(), "None");
    EXPECT_FALSE(selected("Exact date 1"));
    EXPECT_FALSE(find<QCheckBox>("Weekend Rule")->isEnabled());

    click("Save");
    EXPECT_TRUE(finish());
    // The target day 1 stands for the first such weekday and the last number 1 for Monday. The
    // flags are the same "011" as in tests that never tick "Weekend Rule", although it was ticked
    // on the way.
    EXPECT_EQ(storedRules(), QStringList("Meeting||9:0|MONTHLY_NTH|2024-1-1|1|011"));
}

// Month and day start from the initial day, 5 December. Going through "Daily" first checks that
// the yearly defaults hold when the kind before it was not "Once".
TEST_F(PromptDialogTest, yearlyTakesTheMonthAndTheDayChip) {
    open();
    type("Reminder Title", "Birthday");
    choose("Repeat", "Daily");
    choose("Repeat", "Yearly");
    EXPECT_TRUE(find<QCheckBox>("Show on Calendar")->isChecked());
    EXPECT_EQ(find<QComboBox>("In Month")->currentText(), "December");
    EXPECT_TRUE(selected("On date 5"));
    choose("In Month", "February");
    // The day chips are not limited by the month: 30 with February is accepted and stored
    // unchanged as 2024-2-30.
    click("On date 30");
    EXPECT_FALSE(selected("On date 5"));

    click("Save");
    EXPECT_TRUE(finish());
    EXPECT_EQ(storedRules(), QStringList("Birthday||9:0|YEARLY|2024-2-30||011"));
}

// Target day 3 with weekday 2 is the third Tuesday, which neither "1st Weekday" nor "Last Weekday"
// can show. Both read "None" and the label "Current rule" carries the rule instead, so a save
// without touching the monthly controls must write it back unchanged.
TEST_F(PromptDialogTest, editingShowsTheStoredValuesAndKeepsAnUnshownMonthlyRule) {
    const ReminderRecord existing = store({{"REMINDERID", "8"},
                                           {"TITLE", "Club"},
                                           {"BODY", "Bring shoes"},
                                           {"HOUR", "19"},
                                           {"MINUTE", "15"},
                                           {"RECURRENCE_RULE", "MONTHLY_NTH"},
                                           {"TARGET_YEAR", "2024"},
                                           {"TARGET_MONTH", "1"},
                                           {"TARGET_DAY", "3"},
                                           {"WEEKDAYS", "2"},
                                           {"SHOW_ON_CALENDAR", "1"},
                                           {"IS_ACTIVE", "0"}});
    open(existing);
    EXPECT_EQ(dialog->windowTitle(), "Edit Reminder");
    EXPECT_EQ(find<QLineEdit>("Reminder Title")->text(), "Club");
    EXPECT_EQ(find<QPlainTextEdit>("Message (Optional)")->toPlainText(), "Bring shoes");
    EXPECT_EQ(find<QComboBox>("Repeat")->currentText(), "Monthly");
    EXPECT_EQ(find<QComboBox>("1st Weekday")->currentText(), "None");
    EXPECT_EQ(find<QComboBox>("Last Weekday")->currentText(), "None");
    EXPECT_EQ(labelText("Current rule"), reminders::_formatRuleSubtitle(existing));

    click("Save");
    EXPECT_TRUE(finish());
    EXPECT_EQ(storedRules(), QStringList("Club|Bring shoes|19:15|MONTHLY_NTH|2024-1-3|2|011"))
        << "kept, and switched on although it was off";
}

// The kept rule lasts only until a monthly control is used. One click on date 10 hides the label
// and turns the second-Thursday rule into MONTHLY with day 10.
TEST_F(PromptDialogTest, touchingAMonthlyControlDropsTheKeptRule) {
    const ReminderRecord existing = store({{"REMINDERID", "8"},
                                           {"TITLE", "Club"},
                                           {"HOUR", "19"},
                                           {"MINUTE", "0"},
                                           {"RECURRENCE_RULE", "MONTHLY_NTH"},
                                           {"TARGET_YEAR", "2024"},
                                           {"TARGET_DAY", "2"},
                                           {"WEEKDAYS", "4"}});
    open(existing);
    ASSERT_TRUE(shows("Current rule"));
    click("Exact date 10");
    EXPECT_FALSE(shows("Current rule"));
    click("Save");
    EXPECT_TRUE(finish());
    EXPECT_EQ(storedRules(), QStringList("Club||19:0|MONTHLY|2024-1-10|10|011"));
}

// A screen reader and GUI automation find every control by its name, in every repeat kind and in
// both pickers.
TEST_F(PromptDialogTest, everyControlHasAnAccessibleName) {
    open();
    // Returns how many controls it checked, so that callers can also notice a walk that found next
    // to nothing and would otherwise pass.
    const auto checkNamed = [](QWidget* top, const QString& state) {
        int controls = 0;
        for (QWidget* widget : top->findChildren<QWidget*>()) {
            const bool control = qobject_cast<QAbstractButton*>(widget) ||
                                 qobject_cast<QComboBox*>(widget) ||
                                 qobject_cast<QLineEdit*>(widget) ||
                                 qobject_cast<QPlainTextEdit*>(widget) ||
                                 qobject_cast<QCalendarWidget*>(widget) ||
                                 qobject_cast<QTimeEdit*>(widget);
            // Widgets inside a named compound control (the combo box's line, the calendar's
            // navigation) are named by it.
            const bool inner = widget->parentWidget() &&
                               (qobject_cast<QComboBox*>(widget->parentWidget()) ||
                                widget->parentWidget()->inherits("QAbstractSpinBox"));
            // The whole parent chain is climbed because the calendar's buttons need not be its
            // direct children. The climb starts at the parent, so the calendar itself is still
            // checked.
            QWidget* owner = widget->parentWidget();
            bool insideCalendar = false;
            for (; owner && owner != top; owner = owner->parentWidget())
                insideCalendar = insideCalendar || qobject_cast<QCalendarWidget*>(owner);
            if (!control || inner || insideCalendar || !widget->isVisibleTo(top))
                continue;
            ++controls;
            EXPECT_FALSE(widget->accessibleName().isEmpty())
                << state.toStdString() << ": " << widget->metaObject()->className() << " "
                << widget->objectName().toStdString();
        }
        return controls;
    };
    for (const QString& label : reminders::repeatLabels()) {
        choose("Repeat", label);
        EXPECT_GT(checkNamed(dialog, label), 5) << label.toStdString();
    }
    choose("Repeat", "Once");
    click("Change Date");
    EXPECT_EQ(dialog->openPicker()->accessibleName(), "Select date");
    // The calendar with "OK" and "Cancel" already makes three, hence more than 2; in the time
    // picker the time edit takes the calendar's place.
    EXPECT_GT(checkNamed(dialog->openPicker(), "date picker"), 2);
    click("Cancel");
    click("Change Time");
    EXPECT_EQ(dialog->openPicker()->accessibleName(), "Select time");
    EXPECT_GT(checkNamed(dialog->openPicker(), "time picker"), 2);
    click("Cancel");
}
