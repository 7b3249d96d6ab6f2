#pragma once

#include "reminders/reminder_record.h"

#include <QDate>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTime>

#include <optional>

// The working values of the reminder editor dialog and the rules of its controls, without
// widgets: the dialog draws these values and forwards every click here.
namespace reminders {

// The repeat choices, in the order the selector offers them.
QStringList repeatLabels();

// The weekday chips of the weekly choice, left to right: S M T W T F S.
struct WeekdayChip {
    QString label;
    int weekday; // 1 = Monday ... 7 = Sunday
};
QList<WeekdayChip> weekdayChips();

// The choices of the "1st Weekday" and "Last Weekday" selectors: "None" (0), then Sunday (7) to
// Saturday (6).
struct WeekdayChoice {
    QString name;
    int weekday;
};
QList<WeekdayChoice> weekdayChoices();

// The values as the dialog holds them while the user edits.
struct PromptValues {
    QString title;
    QString message;
    QTime timeOfDay{9, 0};
    QDate date;
    QString repeatLabel = QStringLiteral("Once");
    QList<int> exactDates;  // monthly days in the order chosen; 0 is the last day of the month
    int firstWeekday = 0;   // 0 = none
    int lastWeekday = 0;    // 0 = none
    int yearlyDay = 1;
    int yearlyMonth = 1;
    bool weekendRule = false;
    QList<int> weeklyDays{1};
    bool showOnCalendar = true;
};

// One reminder row as the dialog stores it, every value in the column's stored form.
struct StoredPrompt {
    QString title;
    QString body;
    int hour = 0;
    int minute = 0;
    QString recurrenceRule;
    int targetYear = 0;
    int targetMonth = 0;
    int targetDay = 0;
    QString weekdays;
    QString shiftToFriday; // "1" or "0"
    QString showOnCalendar; // "1" or "0"

    bool operator==(const StoredPrompt&) const = default;
};

class PromptEditor {
public:
    // A new reminder on `date` (the screen's selected or initial day, else today).
    static PromptEditor forNew(const QDate& date);
    // An existing reminder; `fallbackDate` is the date a new reminder would get, used when the
    // record carries no year.
    static PromptEditor forEdit(const ReminderRecord& record, const QDate& fallbackDate);

    const PromptValues& values() const { return m_values; }
    bool isEditing() const { return m_editing; }

    void setTitle(const QString& title) { m_values.title = title; }
    void setMessage(const QString& message) { m_values.message = message; }
    void setTimeOfDay(const QTime& time);
    void setDate(const QDate& date);
    void setShowOnCalendar(bool on) { m_values.showOnCalendar = on; }

    // Sets the repeat label and resets the calendar flag: on for "Once", "Monthly" and "Yearly".
    void chooseRepeat(const QString& label);

    // Weekly: a chip adds its weekday, or removes it unless it is the only one left.
    bool weeklyChipSelected(int weekday) const;
    void tapWeeklyChip(int weekday);

    // Monthly exact dates. Chip 31 stands for both 31 and the last day (0).
    bool monthlyChipSelected(int day) const;
    void tapMonthlyChip(int day);
    bool firstDaySelected() const;
    void tapFirstDay();
    bool lastDaySelected() const;
    void tapLastDay();
    // A weekday other than none empties the exact dates and clears the other selector.
    void chooseFirstWeekday(int weekday);
    void chooseLastWeekday(int weekday);
    // The weekend rule can change only while exact dates are chosen.
    bool weekendRuleEditable() const { return !m_values.exactDates.isEmpty(); }
    void setWeekendRule(bool on);

    // Yearly: the month and the day, not checked against each other.
    void chooseYearlyMonth(int month);
    void tapYearlyChip(int day);

    // An edited monthly rule that no control of this dialog can show (the 2nd to 4th weekday of
    // the month) is kept as stored until a monthly control is touched; meanwhile this is its
    // wording, shown under the monthly controls.
    std::optional<QString> keptRuleSubtitle(const QLocale& locale = QLocale()) const;

    // Whether the title, without surrounding blanks, is not empty.
    bool hasTitle() const;

    // The row the current values store.
    StoredPrompt storedPrompt() const;

private:
    void monthlyControlTouched() { m_keptMonthlyRule.reset(); }
    void exactDatesChanged();
    void removeLastDay();

    PromptValues m_values;
    bool m_editing = false;
    std::optional<ReminderRecord> m_keptMonthlyRule;
};

// The full English name of a month, 1 = "January"; values outside 1 to 12 are clamped.
QString englishMonthName(int month);

// "Date: 5 Mar 2026".
QString onceDateText(const QDate& date);
// "Time: " and the time of day in the locale's short format.
QString timeOfDayText(const QTime& time, const QLocale& locale = QLocale());

} // namespace reminders
