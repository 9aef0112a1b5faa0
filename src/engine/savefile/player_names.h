#pragma once
// The type and library names our writer puts in a save file. They are part
// of the file format: changing one makes older readers see another class.
#include <cstdint>
#include <string_view>

namespace engine::nrbf {

inline constexpr std::string_view kPlayerLibraryName = "EightWorlds";
inline constexpr std::string_view kPlayerClassName = "PlayerData";
// The declared type of the record's `score` member, a text label, which
// lives in a library of its own.
inline constexpr std::string_view kLabelLibraryName = "EightWorlds.Text";
inline constexpr std::string_view kLabelClassName = "TextLabel";

// Ids from one counter, in the order the objects and libraries are met.
inline constexpr int32_t kPlayerObjectId = 1;
inline constexpr int32_t kPlayerLibraryId = 2;
inline constexpr int32_t kLabelLibraryId = 3;
inline constexpr int32_t kPositionObjectId = 4;

}  // namespace engine::nrbf
