/*
 * Turns a stored reminder into the values of the editor dialog, applies the rules of its controls,
 * and turns the values back into a row. An editor starts from forNew or forEdit, is changed by the
 * setters and taps, and storedPrompt then builds the row without changing the editor. The repeat
 * label picks the branch there, so values of the other choices stay in memory but are not stored.
 * The monthly choice has rival forms: exact dates, a first weekday, a last weekday, or a rule kept
 * as loaded. Touching one form clears its rivals, and the kept rule wins while it lasts.
 */
#include "reminders/prompt_editor.h"

#include "reminders/reminder_rules.h"

#include <algorithm>
#include <array>

namespace reminders {

namespace {

const std::array<const char*, 12> kMonthNames = {"January",   "February", "March",    "April",
                                                 "May",       "June",     "July",     "August",
                                                 "September", "October",  "November", "December"};

// Keeps the order of the list: {3, 1} becomes "3,1", and an empty list becomes an empty text.
QString joined(const QList<int>& numbers) {
    QStringList pieces;
    for (const int number : numbers)
        pieces.append(QString::number(number));
    return pieces.join(QLatin1Char(','));
}

// The default for a label, used when the user picks one and when a loaded record carries no flag
// of its own. The comparison is exact, so the labels must stay spelled as in repeatLabels.
bool calendarFlagFor(const QString& label) {
    return label == QLatin1String("Once") || label == QLatin1String("Monthly") ||
           label == QLatin1String("Yearly");
}

// The date of an edited reminder: its own when it carries a year (a missing month or day counts
// as 1, a day past the month's end as its last day), else the new reminder's.
QDate editedDate(const ReminderRecord& record, const QDate& fallback) {
    if (!record.year)
        return fallback;
    const int month = std::clamp(record.month.value_or(1), 1, 12);
    const QDate first(*record.year, month, 1);
    // QDate has no year 0, so such a record also ends up with the fallback.
    if (!first.isValid())
        return fallback;
    // For year 2025, month 2, day 31 the day is clamped to 28, and 27 days after 1 February give
    // 28 February. A day of 0 is raised to 1.
    return first.addDays(std::clamp(record.day.value_or(1), 1, first.daysInMonth()) - 1);
}

// The nth weekday of an edited "MONTHLY_NTH" rule, and its weekday.
struct NthRule {
    // 1 is the first such weekday of the month and 5 stands for the last one; forEdit and
    // storedPrompt must agree on this.
    int n;
    int weekday;
};
NthRule nthRuleOf(const ReminderRecord& record) {
    const QList<int> days = record.weekdays.value_or(QList<int>());
    // Only the first stored weekday counts here; without a list the rule falls on Monday.
    return {record.day.value_or(1), days.isEmpty() ? 1 : days.first()};
}

} // namespace

QStringList repeatLabels() {
    return {QStringLiteral("Once"),    QStringLiteral("Daily"),   QStringLiteral("Weekdays"),
            QStringLiteral("Weekly"),  QStringLiteral("Monthly"), QStringLiteral("Yearly")};
}

QList<WeekdayChip> weekdayChips() {
    return {{QStringLiteral("S"), 7}, {QStringLiteral("M"), 1}, {QStringLiteral("T"), 2},
            {QStringLiteral("W"), 3}, {QStringLiteral("T"), 4}, {QStringLiteral("F"), 5},
            {QStringLiteral("S"), 6}};
}

QList<WeekdayChoice> weekdayChoices() {
    return {{QStringLiteral("None"), 0},     {QStringLiteral("Sunday"), 7},
            {QStringLiteral("Monday"), 1},   {QStringLiteral("Tuesday"), 2},
            {QStringLiteral("Wednesday"), 3}, {QStringLiteral("Thursday"), 4},
            {QStringLiteral("Friday"), 5},   {QStringLiteral("Saturday"), 6}};
}

QString englishMonthName(int month) {
    return QString::fromLatin1(kMonthNames[std::clamp(month, 1, 12) - 1]);
}

PromptEditor PromptEditor::forNew(const QDate& date) {
    PromptEditor editor;
    editor.m_values.date = date;
    // Choosing "Yearly" thus starts from the day of the new reminder. A later setDate does not
    // move these two.
    editor.m_values.yearlyDay = date.day();
    editor.m_values.yearlyMonth = date.month();
    return editor;
}

PromptEditor PromptEditor::forEdit(const ReminderRecord& record, const QDate& fallbackDate) {
    PromptEditor editor;
    editor.m_editing = true;
    PromptValues& values = editor.m_values;
    values.title = record.title;
    values.message = record.body.value_or(QString());
    // QTime turns invalid when a part is out of range, so both are clamped first: an hour of 24
    // becomes 23.
    values.timeOfDay = QTime(std::clamp(record.hour.value_or(0), 0, 23),
                             std::clamp(record.minute.value_or(0), 0, 59));
    values.date = editedDate(record, fallbackDate);
    values.yearlyDay = values.date.day();
    values.yearlyMonth = values.date.month();

    switch (ruleKindOf(record)) {
    case RuleKind::MonthlyNth: {
        values.repeatLabel = QStringLiteral("Monthly");
        const NthRule nth = nthRuleOf(record);
        // Only the first and the last weekday have a selector. The 2nd to 4th are kept as the
        // whole record, which lets storedPrompt write the rule back.
        if (nth.n == 1)
            values.firstWeekday = nth.weekday;
        else if (nth.n == 5)
            values.lastWeekday = nth.weekday;
        else if (nth.n >= 2 && nth.n <= 4)
            editor.m_keptMonthlyRule = record;
        break;
    }
    case RuleKind::Monthly: {
        values.repeatLabel = QStringLiteral("Monthly");
        const QList<int> days = record.weekdays.value_or(QList<int>());
        // A record without a list has its single day in the day field, so a day of 15 becomes
        // {15}.
        values.exactDates = days.isEmpty() ? QList<int>{record.day.value_or(1)} : days;
        values.weekendRule = record.shiftToFriday.value_or(false);
        break;
    }
    case RuleKind::Daily:
        values.repeatLabel = QStringLiteral("Daily");
        break;
    case RuleKind::Weekdays:
        values.repeatLabel = QStringLiteral("Weekdays");
        break;
    case RuleKind::Weekly:
        values.repeatLabel = QStringLiteral("Weekly");
        break;
    case RuleKind::Yearly:
        values.repeatLabel = QStringLiteral("Yearly");
        // Taken from the record and not from values.date, which may be the fallback or have its
        // day clamped to the month's length.
        values.yearlyDay = record.day.value_or(1);
        values.yearlyMonth = record.month.value_or(1);
        break;
    case RuleKind::Once:
    // A rule of another kind is shown as "Once", and saving it under that label stores "ONCE".
    case RuleKind::Other:
        values.repeatLabel = QStringLiteral("Once");
        break;
    }

    // A list of no weekday would leave the weekly chips with none selected, which they never
    // allow; such a list (any kind but the weekly ones stores it) reads like an absent one.
    const QList<int> storedWeekdays = record.weekdays.value_or(QList<int>());
    // A monthly record uses the same column for days of the month or for its nth weekday, so its
    // list must not reach the weekly chips.
    if (values.repeatLabel != QLatin1String("Monthly") && !storedWeekdays.isEmpty())
        values.weeklyDays = storedWeekdays;
    else
        values.weeklyDays = {record.weekday.value_or(1)};

    values.showOnCalendar = record.showOnCalendar.value_or(calendarFlagFor(values.repeatLabel));
    return editor;
}

void PromptEditor::setTimeOfDay(const QTime& time) {
    // An invalid time leaves the old one in place; seconds are dropped, as the row stores only
    // hour and minute.
    if (time.isValid())
        m_values.timeOfDay = QTime(time.hour(), time.minute());
}

void PromptEditor::setDate(const QDate& date) {
    if (date.isValid())
        m_values.date = date;
}

// The values of the other choices, the kept monthly rule included, survive a change of label, so
// switching back finds them again.
void PromptEditor::chooseRepeat(const QString& label) {
    m_values.repeatLabel = label;
    m_values.showOnCalendar = calendarFlagFor(label);
}

bool PromptEditor::weeklyChipSelected(int weekday) const {
    return m_values.weeklyDays.contains(weekday);
}

// With {1}, tapping 3 gives {1, 3} and tapping 1 changes nothing. The order of tapping is the
// order stored.
void PromptEditor::tapWeeklyChip(int weekday) {
    QList<int>& days = m_values.weeklyDays;
    if (!days.contains(weekday))
        days.append(weekday);
    else if (days.size() > 1)
        days.removeAll(weekday);
}

bool PromptEditor::monthlyChipSelected(int day) const {
    if (day == 31)
        return lastDaySelected();
    return m_values.exactDates.contains(day);
}

void PromptEditor::removeLastDay() {
    // A loaded record may hold 31 while a tap adds 0. Both must go, or the chip would stay
    // selected after being tapped off.
    m_values.exactDates.removeAll(0);
    m_values.exactDates.removeAll(31);
}

// Runs after every monthly chip tap, even one that emptied the dates, because exact dates and the
// weekday selectors exclude each other.
void PromptEditor::exactDatesChanged() {
    monthlyControlTouched();
    m_values.firstWeekday = 0;
    m_values.lastWeekday = 0;
}

void PromptEditor::tapMonthlyChip(int day) {
    QList<int>& dates = m_values.exactDates;
    // Chip 31 adds 0, so {5} becomes {5, 0}, and a second tap restores {5}.
    if (day == 31) {
        if (lastDaySelected())
            removeLastDay();
        else
            dates.append(0);
    } else if (dates.contains(day)) {
        dates.removeAll(day);
    } else {
        dates.append(day);
    }
    exactDatesChanged();
}

bool PromptEditor::firstDaySelected() const {
    return m_values.exactDates.contains(1);
}

void PromptEditor::tapFirstDay() {
    tapMonthlyChip(1);
}

bool PromptEditor::lastDaySelected() const {
    return m_values.exactDates.contains(0) || m_values.exactDates.contains(31);
}

void PromptEditor::tapLastDay() {
    tapMonthlyChip(31);
}

// Choosing none (0) leaves the exact dates and the other selector alone, but still drops the kept
// rule.
void PromptEditor::chooseFirstWeekday(int weekday) {
    monthlyControlTouched();
    m_values.firstWeekday = weekday;
    if (weekday != 0) {
        m_values.exactDates.clear();
        m_values.lastWeekday = 0;
    }
}

void PromptEditor::chooseLastWeekday(int weekday) {
    monthlyControlTouched();
    m_values.lastWeekday = weekday;
    if (weekday != 0) {
        m_values.exactDates.clear();
        m_values.firstWeekday = 0;
    }
}

void PromptEditor::setWeekendRule(bool on) {
    // The check comes before the touch, so a refused change does not drop a kept rule.
    if (!weekendRuleEditable())
        return;
    monthlyControlTouched();
    m_values.weekendRule = on;
}

void PromptEditor::chooseYearlyMonth(int month) {
    m_values.yearlyMonth = month;
}

void PromptEditor::tapYearlyChip(int day) {
    m_values.yearlyDay = day;
}

std::optional<QString> PromptEditor::keptRuleSubtitle(const QLocale& locale) const {
    if (!m_keptMonthlyRule)
        return std::nullopt;
    // Works on a copy: the wording follows the time being edited while the kept record stays as
    // loaded.
    ReminderRecord shown = *m_keptMonthlyRule;
    shown.hour = m_values.timeOfDay.hour();
    shown.minute = m_values.timeOfDay.minute();
    return _formatRuleSubtitle(shown, locale);
}

bool PromptEditor::hasTitle() const {
    return !m_values.title.trimmed().isEmpty();
}

StoredPrompt PromptEditor::storedPrompt() const {
    const PromptValues& v = m_values;
    StoredPrompt row;
    row.title = v.title.trimmed();
    row.body = v.message.trimmed();
    row.hour = v.timeOfDay.hour();
    row.minute = v.timeOfDay.minute();
    row.targetYear = v.date.year();
    // Month and day stay 1 for the kinds that do not use them; the branches below overwrite them
    // where they matter.
    row.targetMonth = 1;
    row.targetDay = 1;
    row.shiftToFriday = v.weekendRule ? QStringLiteral("1") : QStringLiteral("0");
    row.showOnCalendar = v.showOnCalendar ? QStringLiteral("1") : QStringLiteral("0");
    const QString& label = v.repeatLabel;
    row.recurrenceRule = label.toUpper();

    if (label == QLatin1String("Once")) {
        row.targetMonth = v.date.month();
        row.targetDay = v.date.day();
    } else if (label == QLatin1String("Weekdays")) {
        row.weekdays = QStringLiteral("1,2,3,4,5");
    } else if (label == QLatin1String("Weekly")) {
        row.weekdays = joined(v.weeklyDays);
    } else if (label == QLatin1String("Monthly") && m_keptMonthlyRule) {
        // This branch must stand before the other monthly ones. It writes back the full stored
        // weekday list, not just the first entry that nthRuleOf returns.
        const NthRule nth = nthRuleOf(*m_keptMonthlyRule);
        row.recurrenceRule = QStringLiteral("MONTHLY_NTH");
        row.targetDay = nth.n;
        const QList<int> stored = m_keptMonthlyRule->weekdays.value_or(QList<int>());
        row.weekdays = stored.isEmpty() ? QString::number(nth.weekday) : joined(stored);
        row.shiftToFriday = QStringLiteral("0");
    } else if (label == QLatin1String("Monthly") && (v.firstWeekday != 0 || v.lastWeekday != 0)) {
        row.recurrenceRule = QStringLiteral("MONTHLY_NTH");
        // The last Friday is stored as day 5 with weekdays "5", the first Monday as day 1 with
        // "1", which forEdit maps back to the selectors.
        row.targetDay = v.firstWeekday != 0 ? 1 : 5;
        row.weekdays = QString::number(v.firstWeekday != 0 ? v.firstWeekday : v.lastWeekday);
        row.shiftToFriday = QStringLiteral("0");
    } else if (label == QLatin1String("Monthly")) {
        // The dates {5, 0} give day 5 and the list "5,0"; the full choice is in the list. With no
        // date chosen the day is 1 and the list empty.
        row.targetDay = v.exactDates.isEmpty() ? 1 : v.exactDates.first();
        row.weekdays = joined(v.exactDates);
    } else if (label == QLatin1String("Yearly")) {
        row.targetMonth = v.yearlyMonth;
        row.targetDay = v.yearlyDay;
    }
    return row;
}

QString onceDateText(const QDate& date) {
    return QStringLiteral("Date: %1 %2 %3")
        .arg(QString::number(date.day()), englishMonthName(date.month()).left(3),
             QString::number(date.year()));
}

QString timeOfDayText(const QTime& time, const QLocale& locale) {
    return QStringLiteral("Time: ") + locale.toString(time, QLocale::ShortFormat);
}

} // namespace reminders
