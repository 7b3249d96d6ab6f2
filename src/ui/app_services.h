#pragma once

#include "platform/assign_once.h"
#include "platform/platform_bundle.h"
#include "reminders/last_run_keeper.h"
#include "reminders/notification_service.h"
#include "store/app_database.h"
#include "store/c_query.h"
#include "sync/journal_service.h"

// The platform adapters and the four process-wide services, kept once at start-up in this order
// and handed to the screens, and the keeper of the moment the program last ran. Members are
// destroyed in reverse order, so nothing outlives what it holds.
struct AppServices {
    AssignOnce<const PlatformBundle> platform{"platform"};
    AssignOnce<NotificationService> notificationService{"notificationService"};
    AssignOnce<AppDatabase> db{"db"};
    AssignOnce<CQuery> cQ{"cQ"};
    AssignOnce<JournalService> journalService{"journalService"};
    AssignOnce<LastRunKeeper> lastRun{"lastRun"};
};
