/*
 * Turns requests into single-shot timers, held in one map by notification id, and shows the
 * notification when the wait is over. Each schedule method works out a target moment and gives arm
 * a callback; startStep and onTimeout carry the wait in bounded steps, and the callback then
 * starts one of the fire methods. Each arming gets a new generation number, so a timer or callback
 * left over from a replaced or cancelled request no longer matches the map and does nothing to its
 * successor. init sets up the notifier and tray that firing relies on.
 */
#include "reminders/notification_service.h"

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/desktop_notifier.h"
#include "reminders/local_time.h"

#include <QPointer>
#include <QTimer>
#include <stdexcept>

namespace {

QString momentText(const QDateTime& moment) {
    return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

void printAlarmRequested(const QString& rule, const QTime& time) {
    console::printLine(QStringLiteral("🔔 NATIVE ALARM REQUESTED: %1 at %2:%3")
                           .arg(rule)
                           .arg(time.hour())
                           .arg(time.minute()));
}

} // namespace

NotificationService::NotificationService(DesktopNotifier& notifier, TrayIcon& tray,
                                         const Clock& clock)
    : m_notifier(notifier)
    , m_tray(tray)
    , m_clock(clock) {}

NotificationService::~NotificationService() = default;

QCoro::Task<> NotificationService::init() {
    m_notifier.setup(kApplicationName, NotificationShortcutPolicy::Ignore);
    m_tray.setIcon(kTrayIconResource);
    m_tray.addListener(this);
    co_return;
}

QCoro::Task<> NotificationService::scheduleReminder(QString body, qint64 id, QString payload,
                                                    QDate date, QTime time, QString title) {
    // Seconds are dropped, so 09:15:40 becomes 09:15:00. A request for the current minute made at
    // 09:15:20 thus counts as past.
    const QDateTime target =
        reminders::localMoment(date, QTime(time.hour(), time.minute()), m_clock);
    if (!target.isValid())
        throw std::invalid_argument("The notification date " +
                                    date.toString(Qt::ISODate).toStdString() + " is not valid.");
    console::printLine(QStringLiteral("🔔 ALARM REQUESTED FOR: ") + momentText(target));
    if (target < m_clock.now()) {
        console::printLine(QStringLiteral("❌ ALARM ABORTED: Time is in the past!"));
        co_return;
    }
    arm(id, target, [this, id, title, body, payload](quint64 generation) {
        // The returned task is dropped on purpose: a QCoro task starts at once and runs on without
        // its handle.
        fireTaskNotification(id, generation, title, body, payload);
    });
    console::printLine(QStringLiteral("🚀 WINDOWS ALARM SUCCESSFULLY SCHEDULED!"));
    co_return;
}

QCoro::Task<> NotificationService::scheduleRepeatingAlarm(QString body, qint64 id, QString rule,
                                                          QTime time, QString title,
                                                          std::optional<int> year,
                                                          std::optional<int> month,
                                                          std::optional<int> day) {
    printAlarmRequested(rule, time);
    if (rule != QLatin1String("ONCE")) {
        console::printLine(QStringLiteral("⚠️ REPEATING ALARM NOT SCHEDULED: native repeating "
                                          "alarms need background services "
                                          "that the desktop notifier does not offer."));
        co_return;
    }
    // Missing parts are filled in one by one, which can name a day that does not exist: only day
    // 31 given in June makes 31 June, an invalid date that ends below.
    const QDate today = m_clock.now().date();
    const QDate date(year.value_or(today.year()), month.value_or(today.month()),
                     day.value_or(today.day()));
    const QDateTime target =
        reminders::localMoment(date, QTime(time.hour(), time.minute()), m_clock);
    // Past moments, and dates that do not exist, are dropped without a word.
    if (!target.isValid() || !(target > m_clock.now()))
        co_return;
    arm(id, target, [this, id, title, body](quint64 generation) {
        fireReminderNotification(id, generation, title, body);
    });
    console::printLine(QStringLiteral("🚀 WINDOWS ONCE-OFF ALARM SCHEDULED!"));
    co_return;
}

QCoro::Task<> NotificationService::scheduleRecurringAlarm(QString body, qint64 id, QString rule,
                                                          QTime time, QString title,
                                                          NextMoment next) {
    printAlarmRequested(rule, time);
    armRecurring(std::move(body), id, std::move(rule), std::move(title), std::move(next),
                 m_clock.now());
    co_return;
}

bool NotificationService::armRecurring(QString body, qint64 id, QString rule, QString title,
                                       NextMoment next, const QDateTime& after) {
    // A moment that is not later than `after` is refused like none at all; otherwise an alarm
    // could arm itself for the same moment again and again.
    const QDateTime target = next(after);
    if (!target.isValid() || !(target > after)) {
        console::printLine(
            QStringLiteral("⚠️ REPEATING ALARM NOT SCHEDULED: %1 falls on no day "
                           "of the next two years.")
                .arg(rule));
        return false;
    }
    // The callback holds its own copies of the rule and `next`, which lets each firing arm the
    // following one without any outside help.
    arm(id, target, [this, id, title, body, rule, next](quint64 generation) {
        fireRecurringNotification(id, generation, title, body, rule, next);
    });
    console::printLine(QStringLiteral("🔁 REPEATING ALARM SCHEDULED: %1, next at %2")
                           .arg(rule, momentText(target)));
    return true;
}

QCoro::Task<> NotificationService::showReminderNow(QString title, QString body) {
    DesktopNotification notification;
    notification.title = title;
    if (!body.isEmpty())
        notification.body = body;
    auto shown = m_notifier.show(std::move(notification));
    co_await shown;
}

QCoro::Task<> NotificationService::cancelReminder(qint64 id) {
    forget(id);
    console::printLine(QStringLiteral("🗑️ WINDOWS ALARM CANCELLED!"));
    co_return;
}

QCoro::Task<> NotificationService::cancelAllReminders() {
    // Pending timers are cleared only after this wait, so an alarm armed in the meantime is
    // cancelled too. If closing throws, the pending ones and the icon stay as they are.
    co_await m_notifier.closeAll();
    for (auto& [id, pending] : m_pending) {
        pending.timer->stop();
        pending.timer->deleteLater();
    }
    m_pending.clear();
    m_tray.setIcon(kTrayIconResource);
}

QList<qint64> NotificationService::pendingIds() const {
    QList<qint64> ids;
    for (const auto& entry : m_pending)
        ids.append(entry.first);
    return ids;
}

void NotificationService::setLongestTimerStep(std::chrono::milliseconds step) {
    // The upper bound keeps each step within the int that QTimer takes: 24 hours are 86,400,000
    // ms. A new value applies from the next step started; a step already running keeps its length.
    m_longestStep = std::clamp(step, std::chrono::milliseconds(1), kDefaultLongestStep);
}

std::optional<QDateTime> NotificationService::pendingMoment(qint64 id) const {
    const auto found = m_pending.find(id);
    if (found == m_pending.end())
        return std::nullopt;
    return found->second.target;
}

void NotificationService::arm(qint64 id, const QDateTime& target,
                              std::function<void(quint64)> fire) {
    forget(id); // the last request for an id wins
    Pending& pending = m_pending[id];
    pending.target = target;
    pending.generation = m_nextGeneration++;
    pending.fire = std::move(fire);
    // The service is the timer's parent, so timers still waiting are destroyed with it.
    pending.timer = new QTimer(this);
    pending.timer->setSingleShot(true);
    const quint64 generation = pending.generation;
    connect(pending.timer, &QTimer::timeout, this,
            [this, id, generation] { onTimeout(id, generation); });
    // The clock may have passed the target since the caller checked it; a negative wait becomes
    // zero and fires on the next turn of the event loop.
    startStep(pending, std::max<qint64>(0, m_clock.now().msecsTo(target)));
}

void NotificationService::startStep(Pending& pending, qint64 delayMs) {
    // With 24-hour steps a wait of 60 hours runs as 24, 24 and 12; the flag is true for the first
    // two and false for the last, whose timeout fires without another look at the clock. A wait of
    // exactly 24 hours is a single step.
    const qint64 longest = m_longestStep.count();
    pending.waitsInSteps = delayMs > longest;
    pending.timer->start(static_cast<int>(std::min(delayMs, longest)));
}

void NotificationService::onTimeout(qint64 id, quint64 generation) {
    const auto found = m_pending.find(id);
    if (found == m_pending.end() || found->second.generation != generation)
        return;
    Pending& pending = found->second;
    if (pending.waitsInSteps) {
        // Measured afresh instead of subtracting the step, so time spent suspended counts. If the
        // target has already passed, the notification fires now.
        const qint64 left = m_clock.now().msecsTo(pending.target);
        if (left > 0) {
            startStep(pending, left);
            return;
        }
    }
    // The copy keeps the callback alive while it runs, since firing may forget the entry.
    const auto fire = pending.fire;
    // `found` and `pending` may dangle once this returns, as firing can erase or replace the
    // entry; use neither afterwards.
    fire(generation);
    // The callback returns at its coroutine's first suspension, so the desktop may not have shown
    // the notification yet. Intermediate steps never get here.
    emit notificationDue();
}

// Without a generation it drops whatever is pending under the id; with one, only that very arming.
// An unknown id is ignored.
void NotificationService::forget(qint64 id, std::optional<quint64> generation) {
    const auto found = m_pending.find(id);
    if (found == m_pending.end() || (generation && found->second.generation != *generation))
        return;
    found->second.timer->stop();
    // Firing reaches this from inside the timer's own timeout signal, where deleting the sender
    // directly would be unsafe, so deletion waits for the event loop.
    found->second.timer->deleteLater();
    m_pending.erase(found);
}

QCoro::Task<> NotificationService::fireTaskNotification(qint64 id, quint64 generation,
                                                        QString title, QString body,
                                                        QString payload) {
    console::printLine(QStringLiteral("⏰ THE WINDOWS TIMER JUST HIT ZERO!"));
    DesktopNotification notification;
    notification.title = title;
    notification.body = body;
    notification.onShown = [] {
        console::printLine(QStringLiteral("✅ WINDOWS OS CONFIRMED NOTIFICATION SHOWN!"));
    };
    notification.onClosed = [](const QString& reason) {
        console::printLine(QStringLiteral("🛑 WINDOWS NOTIFICATION CLOSED: ") + reason);
    };
    // The service may be destroyed before a click arrives or while the desktop is awaited, so both
    // paths check this pointer instead of using `this` blindly.
    QPointer<NotificationService> self(this);
    notification.onClicked = [self, payload] {
        if (self)
            emit self->onNotificationTap(payload);
    };
    // Nobody awaits a fired timer, so a failure ends here as a console line.
    try {
        // The alert icon stays until cancelAllReminders puts the normal one back.
        m_tray.setIcon(kAlertIconResource);
        auto shown = m_notifier.show(std::move(notification));
        co_await shown;
    } catch (const std::exception& error) {
        if (self)
            console::printLine(QStringLiteral("The notification could not be shown: ") +
                               QString::fromUtf8(error.what()));
    }
    // The entry stays pending until the desktop has answered, whether it succeeded or failed. The
    // generation spares a newer request made under the same id during the wait.
    if (self)
        forget(id, generation);
}

QCoro::Task<> NotificationService::fireReminderNotification(qint64 id, quint64 generation,
                                                            QString title, QString body) {
    // Unlike a task notification, the entry goes before showing, so nothing after the wait touches
    // the map.
    forget(id, generation);
    co_await showReminder(std::move(title), std::move(body));
}

QCoro::Task<> NotificationService::fireRecurringNotification(qint64 id, quint64 generation,
                                                             QString title, QString body,
                                                             QString rule, NextMoment next) {
    const auto found = m_pending.find(id);
    if (found == m_pending.end() || found->second.generation != generation)
        co_return;
    // The next occurrence follows the one due now; after a long sleep of the machine, it follows
    // the present moment, so the occurrences slept through are not shown in a burst.
    const QDateTime due = found->second.target;
    // The due moment had to be copied before this, since it lives in the entry being erased.
    forget(id, generation);
    // Arming before showing keeps the series going even if the desktop refuses this one. For a
    // daily 08:00 alarm due Monday, waking on Thursday at 10:00 gives Friday 08:00. If the clock
    // reads slightly before the due moment, the maximum keeps that same moment from being found
    // again.
    armRecurring(body, id, rule, title, next, std::max(due, m_clock.now()));
    co_await showReminder(std::move(title), std::move(body));
}

// Nobody awaits a fired timer, so a failure ends here as a console line.
QCoro::Task<> NotificationService::showReminder(QString title, QString body) {
    try {
        auto shown = showReminderNow(std::move(title), std::move(body));
        co_await shown;
    } catch (const std::exception& error) {
        console::printLine(QStringLiteral("The notification could not be shown: ") +
                           QString::fromUtf8(error.what()));
    }
}
