#pragma once
// Indexes into the project's list of quality levels. The two choosers
// disagree on "high": the options screen uses 2, GraphicsSetting uses 3.
#include <cstdint>

namespace menus {

inline constexpr int32_t kLowQuality = 0;
inline constexpr int32_t kMediumQuality = 1;
inline constexpr int32_t kOptionsHighQuality = 2;
inline constexpr int32_t kGraphicsSettingHighQuality = 3;

}  // namespace menus
