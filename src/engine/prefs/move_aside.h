#pragma once
// Renames an unusable file out of the way instead of deleting it, so that
// whatever it held can still be recovered by hand.
#include <filesystem>
#include <system_error>

#include "engine/io/file_system.h"

namespace engine {

// The names moveAside tries before it gives up.
inline constexpr int kMoveAsideNames = 100;

// Renames `file` to "<file>.corrupt-<UTC time>" (with "-2", "-3", ... added
// when that name is taken), together with its SQLite companions
// ("-journal", "-wal", "-shm") under the same new name, through `fs`.
// Returns the new path of `file`; on failure, or when the first
// kMoveAsideNames names are all taken, sets `error` and returns an empty path.
std::filesystem::path moveAside(const std::filesystem::path& file, std::error_code& error,
                                FileSystem& fs = systemFileSystem());

}  // namespace engine
