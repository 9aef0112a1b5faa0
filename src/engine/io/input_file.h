#pragma once
// Reading outside input (project, scene, scenario and configuration files,
// fonts, sounds, pictures, save files) whole into memory. Only a regular
// file of at most a limit is read: the open never blocks (a FIFO in the
// file's place would hang it), and the opened file itself is checked, so
// that a device such as /dev/zero is refused instead of read without end.
#include <cstddef>
#include <filesystem>
#include <string>

namespace engine {

// Far above any file the engine reads; a bound on the memory a read takes.
inline constexpr size_t kMaxInputFileBytes = size_t{64} << 20;

enum class InputFailure { None, NotFound, CannotOpen, NotRegularFile, TooLarge, CannotRead };

template <class Bytes>
struct InputFile {
  Bytes bytes;  // the whole file when ok()
  InputFailure failure = InputFailure::None;
  int error = 0;  // errno of a failed open or read
  bool ok() const { return failure == InputFailure::None; }
};

// Defined for std::string and std::vector<uint8_t>.
template <class Bytes = std::string>
InputFile<Bytes> readInputFile(const std::filesystem::path& path, size_t maxBytes = kMaxInputFileBytes);

// "not found", "cannot be opened", "not a regular file", "larger than N bytes", "cannot be read".
std::string describeInputFailure(InputFailure failure, size_t maxBytes = kMaxInputFileBytes);
// Something is there but it is not a file to read: not a regular file, or too large.
inline bool isRefusedInput(InputFailure failure) {
  return failure == InputFailure::NotRegularFile || failure == InputFailure::TooLarge;
}

}  // namespace engine
