#include "reminders/notification_ids.h"

#include <QByteArray>

namespace reminders {

qint64 notificationIdHash(const QString& idText) {
    quint32 hash = 2166136261u;
    for (const char byte : idText.toUtf8()) {
        hash ^= static_cast<quint8>(byte);
        hash *= 16777619u;
    }
    return static_cast<qint64>(hash & 0x7fffffffu);
}

} // namespace reminders
