/*
 * Derives a notification id from text by clearing the hash's top bit.
 */
#include "reminders/notification_ids.h"

#include "store/fnv1a.h"

namespace reminders {

qint64 notificationIdHash(const QString& idText) {
    return static_cast<qint64>(encodings::fnv1a32(idText) & 0x7fffffffu);
}

} // namespace reminders
