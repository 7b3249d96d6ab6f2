/*
 * Derives what a card shows and offers from the fields of its entry: yes-or-no rules, a preview
 * text, a crumb label and new flag text. The functions keep no state and change nothing; a caller
 * stores what they return. The crumb label falls back on the preview, and the overdue rule builds
 * on the task and repeating rules.
 */
#include "home/entry_card_rules.h"

#include "content/entry_content.h"
#include "content/rich_document.h"
#include "store/encodings.h"
#include "store/entry_date.h"
#include "store/recurrence_rule.h"
#include "store/wall_clock.h"

#include <QTimeZone>

namespace cardrules {

namespace {

constexpr qsizetype kCrumbLabelLength = 15;

} // namespace

bool isTask(const HomeEntry& entry) {
    return entry.type == EntryType::Task;
}

bool isRepeating(const HomeEntry& entry) {
    return encodings::isRepeatingRule(entry.recurrence);
}

// With now at 08:00 on the 10th, a repeating task dated 23:00 on the 9th is overdue, while one
// dated 00:00 on the 10th is not.
bool isOverdue(const HomeEntry& entry, const QDateTime& now) {
    if (!isTask(entry) || !isRepeating(entry))
        return false;
    const QDateTime date = encodings::readEntryDate(entry.date);
    if (!date.isValid())
        return false;
    // A date without a zone is a wall-clock time: it lies before today's midnight exactly when
    // its day does.
    if (date.timeSpec() == Qt::LocalTime)
        return date.date() < now.date();
    return date < wallclock::atSameClock(now.date(), QTime(0, 0), now);
}

bool isPinned(const HomeEntry& entry) {
    return entry.isPinned == 1;
}

bool isCluttered(const HomeEntry& entry) {
    return encodings::isCluttered(entry.syncFlags);
}

bool hasValidId(const HomeEntry& entry) {
    const QString id = entry.id.trimmed();
    return !id.isEmpty() && id != QLatin1String("null");
}

bool hasAssignee(const QString& assignedTo) {
    return !assignedTo.isEmpty() && assignedTo != QLatin1String("null");
}

bool hasAssignee(const HomeEntry& entry) {
    return hasAssignee(entry.assignedTo);
}

QString displayDate(const QString& date) {
    QString shown = date;
    shown.remove(QStringLiteral(" 00:00:00"));
    return shown;
}

QString _extractPlainText(const QString& content) {
    const QString trimmed = content.trimmed();
    // Only text that opens with a bracket is tried as a document; the rest is spared the parser.
    if (!trimmed.startsWith(QLatin1Char('[')))
        return trimmed;
    try {
        // Raw line breaks and tabs inside the document's strings would stop the JSON parser.
        const QString escaped = entry_content::escapeControlCharactersInStrings(trimmed);
        return RichDocument::fromJsonText(escaped).plainText().trimmed();
    } catch (const std::exception&) {
        // The fallback is the text before escaping, so the preview shows no added escape
        // sequences.
        return trimmed;
    }
}

QString toggledClutterFlags(const QString& syncFlags) {
    return encodings::withCluttered(syncFlags, !encodings::isCluttered(syncFlags));
}

// The limit counts UTF-16 units before the dots are added: 16 units become 15 plus "...", 18 in
// all. If the 15th unit is the first half of a pair, 14 are kept.
QString crumbLabel(const HomeEntry& entry) {
    const QString label =
        entry.breadcrumbName.isEmpty() ? _extractPlainText(entry.content) : entry.breadcrumbName;
    if (label.size() <= kCrumbLabelLength)
        return label;
    qsizetype cut = kCrumbLabelLength;
    // Never split a character that takes two UTF-16 units.
    if (label.at(cut - 1).isHighSurrogate())
        --cut;
    return label.left(cut) + QStringLiteral("...");
}

} // namespace cardrules
