/*
 * Stands between SQLite and the platform's default VFS: install() registers a VFS whose files wrap
 * the real ones, and the shim functions hand each call on to the real VFS or file. Write,
 * truncate, sync and delete first go through countOne(), which numbers them in one process-wide
 * counter and applies the kill or full-disk fault. The settings are atomics, so a test can change
 * them while SQLite works on another thread. install() has to come first, because the shims use
 * g_real without checking it.
 */
#include "support/file_fault_vfs.h"

#include <sqlite3.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <cstdlib>

namespace filefaults {
namespace {

// Set once by install(); being non-null also marks the VFS as installed.
sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_vfs;
// Never goes back to 0, not even in reset(), so call numbers are absolute: the third change from
// now is callsSoFar() + 3.
std::atomic<long long> g_calls{0};
std::atomic<long long> g_killAt{0};
std::atomic<long long> g_failWritesFrom{0};
std::atomic<bool> g_readOnly{false};

// Counts one change call; true when it is to fail for lack of space.
bool countOne() {
    // The increment comes first, so the first change call is number 1 and 0 stays free to mean "no
    // fault".
    const long long call = ++g_calls;
    const long long killAt = g_killAt.load();
    // The comparison is >= so that a number already passed still kills, at the next change call.
    // Callers count before they forward, so the killed call has done nothing yet.
    if (killAt > 0 && call >= killAt)
        std::raise(SIGKILL);
    const long long failFrom = g_failWritesFrom.load();
    return failFrom > 0 && call >= failFrom;
}

// SQLite knows only the sqlite3_file at the front, so base must stay the first member for the
// casts between the two types to hold.
struct ShimFile {
    sqlite3_file base;
    sqlite3_file* real; // allocated right after this struct
};

sqlite3_file* real(sqlite3_file* file) {
    return reinterpret_cast<ShimFile*>(file)->real;
}

int shimClose(sqlite3_file* f) {
    return real(f)->pMethods ? real(f)->pMethods->xClose(real(f)) : SQLITE_OK;
}
int shimRead(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
    return real(f)->pMethods->xRead(real(f), buffer, amount, offset);
}
int shimWrite(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
    // Answers before forwarding, so not even part of the buffer reaches the file.
    if (countOne())
        return SQLITE_FULL;
    return real(f)->pMethods->xWrite(real(f), buffer, amount, offset);
}
int shimTruncate(sqlite3_file* f, sqlite3_int64 size) {
    // The result is dropped on purpose of the count: a truncate can be the call that kills, but a
    // full disk does not fail it. Sync and delete do the same.
    countOne();
    return real(f)->pMethods->xTruncate(real(f), size);
}
int shimSync(sqlite3_file* f, int flags) {
    countOne();
    return real(f)->pMethods->xSync(real(f), flags);
}
int shimFileSize(sqlite3_file* f, sqlite3_int64* size) {
    return real(f)->pMethods->xFileSize(real(f), size);
}
int shimLock(sqlite3_file* f, int level) {
    return real(f)->pMethods->xLock(real(f), level);
}
int shimUnlock(sqlite3_file* f, int level) {
    return real(f)->pMethods->xUnlock(real(f), level);
}
int shimCheckReservedLock(sqlite3_file* f, int* out) {
    return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
int shimFileControl(sqlite3_file* f, int op, void* arg) {
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int shimSectorSize(sqlite3_file* f) {
    return real(f)->pMethods->xSectorSize(real(f));
}
int shimDeviceCharacteristics(sqlite3_file* f) {
    return real(f)->pMethods->xDeviceCharacteristics(real(f));
}
// The shared-memory calls used by WAL mode and the memory-mapping calls below are forwarded
// without counting, so they do not shift the numbers of the change calls.
int shimShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    return real(f)->pMethods->xShmMap(real(f), region, size, extend, out);
}
int shimShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void shimShmBarrier(sqlite3_file* f) {
    real(f)->pMethods->xShmBarrier(real(f));
}
int shimShmUnmap(sqlite3_file* f, int deleteFlag) {
    return real(f)->pMethods->xShmUnmap(real(f), deleteFlag);
}
int shimFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
    return real(f)->pMethods->xFetch(real(f), offset, amount, out);
}
int shimUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* page) {
    return real(f)->pMethods->xUnfetch(real(f), offset, page);
}

// Entries are matched by position. Version 3 tells SQLite that the shared-memory and fetch entries
// exist, so the real file's table must offer them too.
sqlite3_io_methods g_methods = {
    3,           shimClose,     shimRead,     shimWrite,       shimTruncate,
    shimSync,    shimFileSize,  shimLock,     shimUnlock,      shimCheckReservedLock,
    shimFileControl, shimSectorSize, shimDeviceCharacteristics, shimShmMap, shimShmLock,
    shimShmBarrier, shimShmUnmap, shimFetch,  shimUnfetch,
};

int shimOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    // Only the main database is affected; journals and WAL files keep their flags. Read-write and
    // create are removed because SQLite expects just one access mode.
    if (g_readOnly.load() && (flags & SQLITE_OPEN_MAIN_DB))
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    auto* shim = reinterpret_cast<ShimFile*>(file);
    shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
    // Zeroed so that pMethods reads as null if the real open fails before setting it.
    std::memset(shim->real, 0, static_cast<size_t>(g_real->szOsFile));
    const int rc = g_real->xOpen(g_real, name, shim->real, flags, outFlags);
    // SQLite calls xClose even after a failed open when pMethods is set, so the shim shows methods
    // exactly when the real file has them.
    file->pMethods = shim->real->pMethods ? &g_methods : nullptr;
    return rc;
}
int shimDelete(sqlite3_vfs*, const char* name, int syncDir) {
    countOne();
    return g_real->xDelete(g_real, name, syncDir);
}
int shimAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
    return g_real->xAccess(g_real, name, flags, out);
}
int shimFullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    return g_real->xFullPathname(g_real, name, size, out);
}
void* shimDlOpen(sqlite3_vfs*, const char* name) {
    return g_real->xDlOpen(g_real, name);
}
void shimDlError(sqlite3_vfs*, int size, char* out) {
    g_real->xDlError(g_real, size, out);
}
void (*shimDlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
    return g_real->xDlSym(g_real, handle, symbol);
}
void shimDlClose(sqlite3_vfs*, void* handle) {
    g_real->xDlClose(g_real, handle);
}
int shimRandomness(sqlite3_vfs*, int size, char* out) {
    return g_real->xRandomness(g_real, size, out);
}
int shimSleep(sqlite3_vfs*, int micros) {
    return g_real->xSleep(g_real, micros);
}
int shimCurrentTime(sqlite3_vfs*, double* out) {
    return g_real->xCurrentTime(g_real, out);
}
int shimGetLastError(sqlite3_vfs*, int size, char* out) {
    return g_real->xGetLastError(g_real, size, out);
}
int shimCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
    return g_real->xCurrentTimeInt64(g_real, out);
}

} // namespace

void install() {
    // A second run would find this VFS as the default and make it forward to itself without end.
    if (g_real)
        return;
    g_real = sqlite3_vfs_find(nullptr);
    std::memset(&g_vfs, 0, sizeof g_vfs);
    // Version 2 covers xCurrentTimeInt64 but not the system-call entries of version 3, which stay
    // null.
    g_vfs.iVersion = 2;
    // SQLite allocates this many bytes per file, enough for both structs in a row: with a 16-byte
    // ShimFile and a real size of 120 it is 136.
    g_vfs.szOsFile = static_cast<int>(sizeof(ShimFile)) + g_real->szOsFile;
    g_vfs.mxPathname = g_real->mxPathname;
    g_vfs.zName = "filefaults";
    g_vfs.xOpen = shimOpen;
    g_vfs.xDelete = shimDelete;
    g_vfs.xAccess = shimAccess;
    g_vfs.xFullPathname = shimFullPathname;
    g_vfs.xDlOpen = shimDlOpen;
    g_vfs.xDlError = shimDlError;
    g_vfs.xDlSym = shimDlSym;
    g_vfs.xDlClose = shimDlClose;
    g_vfs.xRandomness = shimRandomness;
    g_vfs.xSleep = shimSleep;
    g_vfs.xCurrentTime = shimCurrentTime;
    g_vfs.xGetLastError = shimGetLastError;
    g_vfs.xCurrentTimeInt64 = shimCurrentTimeInt64;
    sqlite3_vfs_register(&g_vfs, 1);
}

void killAt(long long call) {
    g_killAt = call;
}

void failWritesFrom(long long call) {
    g_failWritesFrom = call;
}

void failWritesFromNow() {
    // After 7 change calls the threshold is 8. If call 8 is a sync it goes through, and the first
    // write after it fails.
    g_failWritesFrom = g_calls.load() + 1;
}

void openReadOnly(bool on) {
    g_readOnly = on;
}

void reset() {
    g_killAt = 0;
    g_failWritesFrom = 0;
    g_readOnly = false;
}

long long callsSoFar() {
    return g_calls.load();
}

} // namespace filefaults
