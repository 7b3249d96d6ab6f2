#pragma once

#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <optional>

class Clock;
class NotificationService;
class PreferencesStore;

// Keeps the moment the program was last seen running in the preferences, so that the next start
// knows which reminders came due while it was not running. The moment is kept every minute,
// whenever a notification comes due (so one shown just before the program stopped is never
// taken for missed) and when the application quits.
class LastRunKeeper : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDefaultInterval = std::chrono::minutes(1);

    LastRunKeeper(PreferencesStore& preferences, const Clock& clock, QObject* parent = nullptr);

    // The moment kept by an earlier run; none when nothing (or nothing readable) was kept.
    std::optional<QDateTime> lastRun() const;
    // Keeps `moment`. A store that cannot be written is reported on the console.
    void keep(const QDateTime& moment);
    // Keeps the present moment from now on: every interval, when `notifications` has a
    // notification come due, and when the application quits.
    void keepWhileRunning(NotificationService& notifications,
                          std::chrono::milliseconds interval = kDefaultInterval);

private:
    void keepNow();

    PreferencesStore& m_preferences;
    const Clock& m_clock;
    QTimer m_timer;
};
