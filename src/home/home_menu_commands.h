#pragma once

#include "kit/screen_asker.h"

#include <QCoroTask>

#include <functional>

class CQuery;
class JournalService;
class NotificationService;
class PreferencesStore;

// The data side of the "More Options" commands that clear this device: what they ask before they
// run and what they delete. Entries and reminders go; quick links and virtual notebooks stay.
namespace homemenu {

// The answer of the button that confirms a wipe or a factory reset.
inline constexpr int kConfirm = 1;

// The entries and reminders changed here that have not reached the server yet (their rows are
// marked dirty). Deleting them loses these changes for good.
QCoro::Task<int> countUnsyncedChanges(CQuery* cQ);

// The confirmations, naming what goes and how many unsynced changes are lost; "Cancel" is the
// default button.
ChoiceQuestion wipeDataQuestion(int unsyncedChanges);
ChoiceQuestion factoryResetQuestion(int unsyncedChanges);

// Counts the unsynced changes, then asks `makeQuestion`'s question for that count. True when the
// user confirmed and `stillShown` held after each wait. A failing count throws.
QCoro::Task<bool> confirmClearing(CQuery* cQ, ScreenAsker* asker,
                                  ChoiceQuestion (*makeQuestion)(int unsyncedChanges),
                                  std::function<bool()> stillShown);

// Deletes every entry and reminder row, cancels the pending notifications and sets the last sync
// time back to the beginning, so that the next sync fetches everything the server holds. A sync
// still running when it begins writes nothing back. Each step is waited for; a failing step throws
// and the steps after it do not run.
QCoro::Task<> wipeLocalData(CQuery* cQ, JournalService* journal,
                            NotificationService* notifications, PreferencesStore* preferences);

} // namespace homemenu
