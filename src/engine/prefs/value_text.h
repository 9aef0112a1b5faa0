#pragma once
// Text forms of preference values, for error lines and the `prefs` command.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/prefs/pref_value.h"

namespace engine {

// JSON string escapes (quote, backslash, control characters), no quotes
// around; other bytes, UTF-8 included, are kept as they are.
std::string escapeText(std::string_view text);
// escapeText between double quotes.
std::string quoteText(std::string_view text);

// 12, 0.25 (shortest text that reads back as the same float), "text".
std::string formatPrefValue(const PrefValue& value);

// Whole text as a plain decimal 32-bit integer ("-12"; no sign '+', no spaces).
std::optional<int32_t> parseInt32(std::string_view text);
// Whole text as a finite 32-bit float ("0.5", "-1e3"); no inf, nan or
// values beyond the float range.
std::optional<float> parseFiniteFloat(std::string_view text);

}  // namespace engine
