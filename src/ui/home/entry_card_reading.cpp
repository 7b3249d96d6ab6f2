/*
 * Puts an entry's card into words: name() says what the card is, description() lists its state,
 * both using the same cardrules checks as the painter.
 */
#include "ui/home/entry_card_reading.h"

#include "home/entry_card_rules.h"

#include <QStringList>

namespace cardreading {

QString name(const HomeEntry& entry, const QString& preview) {
    QStringList parts{cardrules::isTask(entry) ? QStringLiteral("Task") : QStringLiteral("Note"),
                      cardrules::displayDate(entry.date)};
    // A card of an empty entry still reads as a card, not with a trailing comma.
    const QString flat = preview.simplified();
    // simplified() also folds line breaks and repeated blanks into single spaces, so a preview of
    // only blanks counts as empty.
    if (!flat.isEmpty())
        parts << flat;
    return parts.join(QStringLiteral(", "));
}

QString description(const HomeEntry& entry, const QDateTime& now) {
    QStringList marks;
    if (cardrules::isOverdue(entry, now))
        marks << QStringLiteral("Overdue");
    if (cardrules::isPinned(entry))
        marks << QStringLiteral("Pinned");
    if (cardrules::isCluttered(entry))
        marks << QStringLiteral("Cluttered");
    if (cardrules::hasAssignee(entry))
        marks << QStringLiteral("Sent to: ") + entry.assignedTo;
    return marks.join(QStringLiteral(". "));
}

} // namespace cardreading
