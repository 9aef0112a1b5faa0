#pragma once
// Lays out one player record as an MS-NRBF stream, the whole content of a
// save file (docs/save-format.md shows it byte by byte).
#include <cstdint>
#include <vector>

#include "host/save_file.h"

namespace engine::nrbf {

std::vector<uint8_t> writePlayerStream(const host::PlayerRecord& record);

}  // namespace engine::nrbf
