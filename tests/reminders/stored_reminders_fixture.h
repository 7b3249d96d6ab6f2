#pragma once

#include "reminders/reminder_record.h"
#include "reminders/reminder_switch.h"
#include "support/console_capture.h"
#include "support/memory_preferences.h"
#include "support/run_task.h"
#include "support/service_graph.h"

#include <QTimeZone>
#include <gtest/gtest.h>

inline QDateTime berlinAt(int y, int mo, int d, int h, int mi) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone("Europe/Berlin"));
}

// One USER_REMINDERS row as the editor dialog stores it; texts as stored.
struct StoredReminder {
    QString id = QStringLiteral("1741600000000000");
    QString title = QStringLiteral("Water the plants");
    QString body = QStringLiteral("Kitchen and balcony");
    QString rule = QStringLiteral("DAILY");
    QString hour = QStringLiteral("9");
    QString minute = QStringLiteral("0");
    QString year = QStringLiteral("2025");
    QString month = QStringLiteral("1");
    QString day = QStringLiteral("1");
    QString weekdays{};
    QString shiftToFriday = QStringLiteral("0");
    QString isActive = QStringLiteral("1");
};

// Reminders stored in a real database file, switched by the real ReminderSwitch and armed on a
// real notification service whose notifier records what it shows. The clock stands in Berlin;
// the service re-measures long waits every few milliseconds, so moving the clock to a pending
// moment makes it fire.
class StoredRemindersTest : public testing::Test {
protected:
    StoredRemindersTest();

    void store(const StoredReminder& reminder);
    // The stored reminders that are not deleted, as the reminders screen lists them.
    QList<ReminderRecord> load();
    // Switches reminder `id` on or off the way the reminders screen does, on a fresh list.
    void toggle(const QString& id, bool isActive);
    // The earliest moment a notification is pending for; invalid when none is.
    QDateTime nextDue() const;
    // Moves the clock to `moment` and waits until `count` notifications have been shown in all.
    bool fireAt(const QDateTime& moment, qsizetype count);

    ConsoleCapture console;
    std::shared_ptr<MemoryPreferences> preferences = std::make_shared<MemoryPreferences>();
    testsupport::ServiceGraph graph;
    SettableClock& clock = *graph.clock;
    RecordingNotifier& notifier = *graph.notifier;
    NotificationService& notifications = *graph.notifications;
    ReminderSwitch reminderSwitch{graph.database.query(), notifications, clock};
};
