/*
 * Holds one moment in the preferences as UTC text with milliseconds, and treats a failed read, a
 * missing value and unparsable text alike as no earlier run. The timer, a due notification and the
 * application's quit all end in keepNow, which writes the clock's present moment over the kept
 * one. A caller that needs the earlier run's moment therefore has to read it before the first
 * write.
 */
#include "reminders/last_run_keeper.h"

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/preferences_store.h"
#include "reminders/notification_service.h"

#include <QCoreApplication>

LastRunKeeper::LastRunKeeper(PreferencesStore& preferences, const Clock& clock, QObject* parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_clock(clock) {
    connect(&m_timer, &QTimer::timeout, this, &LastRunKeeper::keepNow);
}

std::optional<QDateTime> LastRunKeeper::lastRun() const {
    std::optional<QString> text;
    try {
        text = m_preferences.getString(prefkeys::kLastRunTime);
    } catch (const PreferencesError&) {
        return std::nullopt;
    }
    if (!text)
        return std::nullopt;
    const QDateTime moment = QDateTime::fromString(*text, Qt::ISODateWithMs);
    return moment.isValid() ? std::optional<QDateTime>(moment) : std::nullopt;
}

void LastRunKeeper::keep(const QDateTime& moment) {
    try {
        m_preferences.setString(prefkeys::kLastRunTime, moment.toUTC().toString(Qt::ISODateWithMs));
    } catch (const std::exception& error) {
        console::printLine(QStringLiteral("The time of this run could not be kept: ") +
                           QString::fromUtf8(error.what()));
    }
}

void LastRunKeeper::keepWhileRunning(NotificationService& notifications,
                                     std::chrono::milliseconds interval) {
    // Unique connections let this be called again without writing twice per signal; the start
    // below then merely restarts the timer with the new interval.
    connect(&notifications, &NotificationService::notificationDue, this, &LastRunKeeper::keepNow,
            Qt::UniqueConnection);
    if (QCoreApplication* application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, &LastRunKeeper::keepNow,
                Qt::UniqueConnection);
    m_timer.start(interval);
}

void LastRunKeeper::keepNow() {
    keep(m_clock.now());
}
