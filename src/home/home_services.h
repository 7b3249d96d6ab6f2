#pragma once

#include <QString>

#include <chrono>

class AppDatabase;
class AppInfo;
class Clipboard;
class Clock;
class CQuery;
class JournalService;
class NotificationService;
class PreferencesStore;

// What the home screen's logic works with; all outlive the controller.
struct HomeServices {
    CQuery& cQ;
    AppDatabase& db;
    JournalService& journalService;
    NotificationService& notificationService;
    PreferencesStore& preferences;
    Clipboard& clipboard;
    const Clock& clock;
    const AppInfo& appInfo;
    QString serverBaseUrl; // entry links are serverBaseUrl + "/entry/" + id
};

// The fixed waits of the home screen. Tests shorten them.
struct HomeTimings {
    std::chrono::milliseconds refreshDelay{50};      // before a dashboard refresh loads
    std::chrono::milliseconds manualSyncSettle{500}; // after a manual sync, before its message
};
