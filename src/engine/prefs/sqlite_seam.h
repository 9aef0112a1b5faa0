#pragma once
// Routes an SQLite connection's file changes through a FileSystem: the name
// of a VFS that wraps SQLite's own and shows each open, write, sync,
// truncation and removal to fs.admit() before making it.
#include "engine/io/file_system.h"

namespace engine {

// Null (SQLite's own VFS, untouched) for systemFileSystem(); otherwise the
// name of a VFS registered for `fs` on first use.
const char* sqliteVfsFor(FileSystem& fs);

}  // namespace engine
