#pragma once

// A SQLite VFS in front of the default one that counts every call that changes a file (write,
// truncate, sync, delete) and kills the process with SIGKILL just before the call numbered
// `killAt`, so that call and everything after it never reach the disk. With killAt 0 nothing is
// killed and the count tells how many such calls an operation makes.
namespace killpoint {

// Registers the VFS as the default; call before any connection is opened.
void install(long long killAt);
long long callsSoFar();

} // namespace killpoint
