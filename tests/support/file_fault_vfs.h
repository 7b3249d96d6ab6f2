#pragma once

// A SQLite VFS in front of the default one that makes file calls fail the way a machine can:
// the process killed in the middle of writing, a disk that fills up, a file that can only be
// read. It counts every call that changes a file (write, truncate, sync, delete), numbered from 1
// since install(); with no fault set it passes everything through unchanged.
namespace filefaults {

// Registers the VFS as the default; call before the connections to be disturbed are opened.
// Calling it again changes nothing.
void install();

// Kills the process with SIGKILL just before change call number `call`, so that call and
// everything after it never reach the disk. 0: never.
void killAt(long long call);

// From change call number `call` on, every write answers SQLITE_FULL ("database or disk is
// full") without touching the file; the other calls go through. 0: the disk has room again.
void failWritesFrom(long long call);
// The next write and every one after it fail, until failWritesFrom(0).
void failWritesFromNow();

// While on, main database files are opened read-only, as SQLite opens a file it may not write;
// connections opened before keep their access.
void openReadOnly(bool on);

// Clears every fault.
void reset();

long long callsSoFar();

} // namespace filefaults
