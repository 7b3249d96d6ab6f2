#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

namespace syncfuzz {

struct FuzzOptions {
    std::uint64_t seed = 1;
    int steps = 200;
    int devices = 3;
    // Prints one line of progress every this many steps (0: never).
    int progressEvery = 0;
    // Prints every action on standard error, to follow a failing seed.
    bool trace = false;
};

// What a run did and what it found.
struct FuzzReport {
    int steps = 0;
    int edits = 0;
    int syncs = 0;
    int inFlightEdits = 0;
    int overlappingSyncs = 0;
    int lostReplies = 0;
    // Lost replies whose server stopped after storing the upload, before the reply was read.
    int stopsBeforeReplying = 0;
    int restarts = 0;
    int settles = 0;
    int conflictCopies = 0;
    int entries = 0;
    // Empty when every invariant held; else the first broken one, with its step.
    QStringList faults;

    QString summary() const;
};

// Runs 2 to 4 client databases of one user against the reference server in this process: random
// creates, edits, hides, completions of repeating tasks, pins, reminder, link and notebook
// changes, syncs in random interleavings (one device's sync running while another's is in flight),
// edits made while a sync is in flight, replies lost on the way back (some because the server
// stopped after storing the upload) and server restarts. After
// every step each device still holds, dirty, what it saved since its last completed sync; at
// random quiet points and at the end every device syncs twice and then all of them hold the same
// synced rows as the server, nothing is dirty, no saved text is lost and no row is doubled except
// as a conflict copy. Stops at the first broken invariant. The same seed gives the same run.
FuzzReport runSyncFuzz(const FuzzOptions& options);

} // namespace syncfuzz
