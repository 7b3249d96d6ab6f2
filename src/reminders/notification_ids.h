#pragma once

#include <QString>

namespace reminders {

// A stable notification id for an id text: FNV-1a over its UTF-8 bytes, cut to 31 bits so that it
// is never negative and leaves room for the offsets of a reminder's batch ids. Task notifications
// use it for the entry id, reminders for their base id; the same text always gives the same id,
// also across runs.
qint64 notificationIdHash(const QString& idText);

} // namespace reminders
