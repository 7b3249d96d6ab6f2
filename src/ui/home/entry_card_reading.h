#pragma once

#include "home/home_entry.h"

#include <QDateTime>
#include <QString>

// What a screen reader says for an entry card: the painted parts of the card as text.
namespace cardreading {

// The kind, the date as the card shows it and the preview: "Task, 2025-03-01 09:00:00, Pay the
// rent".
QString name(const HomeEntry& entry, const QString& preview);

// The marks beside the text, in the card's order: "Overdue", "Pinned", "Cluttered" and the chip
// "Sent to: <assignee>", joined by ". "; empty for a card without any.
QString description(const HomeEntry& entry, const QDateTime& now);

} // namespace cardreading
