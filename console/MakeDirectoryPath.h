#pragma once
// Makes every folder of a path in turn, as "mkdir -p" does, so that an export
// target such as out/html/2026 can be named before any of it exists.

#include <sys/types.h>

// Walks the path and makes the folder named by the text before each '/', then
// the whole path, with `mode` (less the umask). Folders that already exist,
// and any other failure, are passed over: the writer that follows reports a
// folder it cannot use. An empty path does nothing; path must not be null.
// Always 0.
int makeDirectoryPath(const char* path, mode_t mode = 0777);
