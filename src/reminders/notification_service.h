#pragma once

#include "platform/tray_icon.h"

#include <QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QTime>
#include <chrono>
#include <functional>
#include <map>
#include <optional>

class Clock;
class DesktopNotifier;
class QTimer;

// Desktop notifications and the tray icon for the whole program. Notifications are one-shot
// timers inside the running program, at most one pending per notification id; nothing is handed to
// the desktop before its moment comes.
class NotificationService : public QObject, public TrayListener {
    Q_OBJECT
public:
    static inline const QString kApplicationName = QStringLiteral("Jotvale");
    static inline const QString kTrayIconResource = QStringLiteral("assets/icon/app_icon.ico");
    static inline const QString kAlertIconResource = QStringLiteral("assets/icon/alert_icon.ico");

    NotificationService(DesktopNotifier& notifier, TrayIcon& tray, const Clock& clock);
    ~NotificationService() override;

    // Sets the notifier up, shows the normal tray icon and listens to the tray. Throws when the
    // notifier or the tray cannot be set up.
    QCoro::Task<> init();

    // A task notification at `date` `time` (local); a click sends `payload` on onNotificationTap.
    // Refused with a console line when the moment is past.
    QCoro::Task<> scheduleReminder(QString body, qint64 id, QString payload, QDate date, QTime time,
                                   QString title);
    // A reminder notification; only the rule "ONCE" is scheduled (date parts default to today).
    // Its click delivers nothing.
    QCoro::Task<> scheduleRepeatingAlarm(QString body, qint64 id, QString rule, QTime time,
                                         QString title, std::optional<int> year = std::nullopt,
                                         std::optional<int> month = std::nullopt,
                                         std::optional<int> day = std::nullopt);
    // The first moment after the given one at which a repeating alarm falls; invalid for none.
    using NextMoment = std::function<QDateTime(const QDateTime& after)>;
    // A reminder notification that comes back by itself: due at next(now), and once shown, at
    // next(the moment it was due), under the same id until it is cancelled or scheduled again.
    // `rule` names it on the console. Refused with a console line when `next` finds no moment.
    // Its click delivers nothing.
    QCoro::Task<> scheduleRecurringAlarm(QString body, qint64 id, QString rule, QTime time,
                                         QString title, NextMoment next);
    // Shows a reminder notification at once, without a timer; the body is left out when empty.
    // Errors of the desktop reach the caller.
    QCoro::Task<> showReminderNow(QString title, QString body);
    QCoro::Task<> cancelReminder(qint64 id);
    // Closes every notification shown, forgets every pending one and restores the normal icon.
    QCoro::Task<> cancelAllReminders();

    // The ids with a pending notification, in ascending order, and the moment each is due.
    QList<qint64> pendingIds() const;
    std::optional<QDateTime> pendingMoment(qint64 id) const;

    // QTimer counts in int milliseconds (under 25 days), while a batch reaches a year ahead, so
    // longer waits run in steps; each step measures what is left against the clock, which also
    // keeps a suspended machine from pushing a notification late. Tests shorten the step.
    static constexpr std::chrono::milliseconds kDefaultLongestStep = std::chrono::hours(24);
    void setLongestTimerStep(std::chrono::milliseconds step);

    // The tray only shows that the program runs; none of its events does anything.
    void onTrayEvent(TrayEvent) override {}

signals:
    // A task notification was clicked; carries its entry id.
    void onNotificationTap(const QString& entryId);
    // A pending notification came due, so the program was running at this moment.
    void notificationDue();

private:
    struct Pending {
        QDateTime target;
        QTimer* timer = nullptr;
        quint64 generation = 0;
        bool waitsInSteps = false;
        std::function<void(quint64 generation)> fire;
    };

    void arm(qint64 id, const QDateTime& target, std::function<void(quint64)> fire);
    void startStep(Pending& pending, qint64 delayMs);
    void onTimeout(qint64 id, quint64 generation);
    void forget(qint64 id, std::optional<quint64> generation = std::nullopt);
    QCoro::Task<> fireTaskNotification(qint64 id, quint64 generation, QString title, QString body,
                                       QString payload);
    QCoro::Task<> fireReminderNotification(qint64 id, quint64 generation, QString title,
                                           QString body);
    // Arms the repeating alarm at its first moment after `after`; false when there is none.
    bool armRecurring(QString body, qint64 id, QString rule, QString title, NextMoment next,
                      const QDateTime& after);
    QCoro::Task<> fireRecurringNotification(qint64 id, quint64 generation, QString title,
                                            QString body, QString rule, NextMoment next);
    QCoro::Task<> showReminder(QString title, QString body);

    DesktopNotifier& m_notifier;
    TrayIcon& m_tray;
    const Clock& m_clock;
    std::map<qint64, Pending> m_pending;
    quint64 m_nextGeneration = 1;
    std::chrono::milliseconds m_longestStep = kDefaultLongestStep;
};
