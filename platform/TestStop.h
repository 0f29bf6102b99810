#pragma once
// Fixed points where a test stops a program it runs as a separate process,
// to do something to it there (send it a signal) without racing it for the
// moment: in a build with the tests, the process stops itself (SIGSTOP, as
// Ctrl-Z stops it) the first time it reaches the point that the environment
// variable TABVANE_TEST_STOP names, and goes on when it is continued
// (SIGCONT). A build without the tests (./run.sh) has no such points: the
// call does nothing there.

namespace platform {

// The points, as TABVANE_TEST_STOP names them. The process's temporary
// folder (TempFolder.h) is made and recorded for the signal cleanup:
inline constexpr const char* kStopPrivateFolder = "private-folder";
// A file's temporary beside it (SafeSave.h) is made and recorded:
inline constexpr const char* kStopTemporaryFile = "temporary-file";
// A file of an output set (OutputFileSet.h) is written whole and held:
inline constexpr const char* kStopHeldFile = "held-file";

// Stops the process at `point` (once) when TABVANE_TEST_STOP names it.
void testStop(const char* point);

}  // namespace platform
