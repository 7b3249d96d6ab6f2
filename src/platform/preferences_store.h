#pragma once

#include <QString>
#include <optional>
#include <stdexcept>

// A persistent key-value store for the user's preferences (integers and texts).
// Readers get an empty optional for an absent key; a value that cannot be read as the asked
// type, or a store that cannot be read at all, is an error.
class PreferencesStore {
public:
    virtual ~PreferencesStore() = default;

    virtual std::optional<qint64> getInt(const QString& key) const = 0;
    virtual std::optional<QString> getString(const QString& key) const = 0;
    virtual void setInt(const QString& key, qint64 value) = 0;
    virtual void setString(const QString& key, const QString& value) = 0;
    virtual void remove(const QString& key) = 0;
};

class PreferencesError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The keys the program stores, in one place so that no caller misspells one.
namespace prefkeys {
inline const QString kCurrentUserId = QStringLiteral("current_userid");
inline const QString kLockedUserId = QStringLiteral("locked_user_id");
inline const QString kLastSyncTime = QStringLiteral("last_sync_time");
inline const QString kCachedDeviceId = QStringLiteral("cached_device_id");
inline const QString kTriviaLastCompleted = QStringLiteral("trivia_last_completed");
inline const QString kTriviaCorrect = QStringLiteral("trivia_correct");
inline const QString kTriviaIncorrect = QStringLiteral("trivia_incorrect");
// The main window's size, position and maximised state (QWidget::saveGeometry, base64).
inline const QString kWindowPlacement = QStringLiteral("window_placement");
// 1 when closing the window should leave the program running in the tray.
inline const QString kKeepRunningInTray = QStringLiteral("keep_running_in_tray");
// text, the UTC moment the program was last seen running, yyyy-MM-ddTHH:mm:ss.zzzZ
inline const QString kLastRunTime = QStringLiteral("last_run_time");
} // namespace prefkeys
