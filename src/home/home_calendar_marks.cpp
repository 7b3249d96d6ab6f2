#include "home/home_calendar_marks.h"

#include "reminders/reminder_rules.h"
#include "store/encodings.h"

namespace homecalendar {

namespace {

const QColor kLightBlue(0x03, 0xA9, 0xF4);
const QColor kLighterLightBlue(0x4F, 0xC3, 0xF7);
const QColor kLightGreen(0xC8, 0xE6, 0xC9);
const QColor kLightOrange(0xFF, 0xE0, 0xB2);

QColor halfOpaque(int red, int green, int blue) {
    return QColor(red, green, blue, 128);
}

QSet<int> typesOn(const QDate& day, const QHash<QString, QSet<int>>& datesWithEntries) {
    return datesWithEntries.value(encodings::dayKey(day));
}

} // namespace

bool _hasReminderOnDate(const QDate& day, const QList<ReminderRecord>& reminders) {
    return reminders::_hasReminderOnDate(day, reminders);
}

QColor highlightColour(bool darkTheme) {
    return darkTheme ? kLighterLightBlue : kLightBlue;
}

QList<QColor> markerDots(const QDate& day, const QHash<QString, QSet<int>>& datesWithEntries,
                         const QList<ReminderRecord>& reminders) {
    const QSet<int> types = typesOn(day, datesWithEntries);
    QList<QColor> dots;
    if (types.contains(storedEntryType(EntryType::Journal)))
        dots.append(kJournalDot);
    if (types.contains(storedEntryType(EntryType::Task)))
        dots.append(kTaskDot);
    if (_hasReminderOnDate(day, reminders))
        dots.append(kReminderDot);
    return dots;
}

CalendarCellLook cellLook(const QDate& day, bool isToday, bool isSelected, TypeFilter typeFilter,
                          const QHash<QString, QSet<int>>& datesWithEntries,
                          const QList<ReminderRecord>& reminders, bool darkTheme) {
    const QSet<int> types = typesOn(day, datesWithEntries);
    const std::optional<EntryType> filtered = entryTypeOf(typeFilter);
    CalendarCellLook look;
    if (isSelected)
        look.background = highlightColour(darkTheme);
    else if (filtered == EntryType::Journal && types.contains(storedEntryType(*filtered)))
        look.background = darkTheme ? halfOpaque(0x1B, 0x5E, 0x20) : kLightGreen;
    else if (filtered == EntryType::Task && types.contains(storedEntryType(*filtered)))
        look.background = darkTheme ? halfOpaque(0xE6, 0x51, 0x00) : kLightOrange;
    if (isToday && !isSelected)
        look.border = highlightColour(darkTheme);
    look.bold = isToday || isSelected;
    look.textWhite = isSelected;
    look.markers = markerDots(day, datesWithEntries, reminders);
    return look;
}

} // namespace homecalendar
