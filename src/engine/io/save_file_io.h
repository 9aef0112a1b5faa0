#pragma once
// Whole-file reads and replacements for save files. Error texts name the
// file and say what failed.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "engine/io/file_system.h"

namespace engine {

// A save file holds one small record; anything this big is not one.
inline constexpr size_t kMaxSaveFileBytes = size_t{16} << 20;

struct FileBytes {
  std::vector<uint8_t> bytes;
  std::string error;  // empty when `bytes` holds the whole file

  bool ok() const { return error.empty(); }
};

// Reads a regular file of at most `maxBytes` bytes.
FileBytes readWholeFile(const std::filesystem::path& file, size_t maxBytes = kMaxSaveFileBytes);

// Writes `bytes` to a new file beside `file`, flushes it to disk, renames it
// over `file` and flushes the directory, so that `file` is always either the
// old or the new content. Returns empty on success, else why not; the
// temporary file is then removed and the old file untouched (except when
// only the final directory flush failed, which the text says). Also removes
// the temporary files of writers that were killed while saving. Every call
// that changes a file goes through `fs`.
std::string replaceFileAtomically(const std::filesystem::path& file, std::span<const uint8_t> bytes,
                                  FileSystem& fs = systemFileSystem());

}  // namespace engine
