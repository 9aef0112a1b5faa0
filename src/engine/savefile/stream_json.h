#pragma once
// A decoded stream as readable JSON: the header, the libraries, the method
// message if any, and the records in stream order with objects written in
// place nested where they stand. Every record carries its byte offset.
#include <nlohmann/json.hpp>

#include "engine/savefile/stream_model.h"
#include "host/save_file.h"

namespace engine::nrbf {

nlohmann::ordered_json streamToJson(const Stream& stream);
nlohmann::ordered_json playerToJson(const host::PlayerRecord& record);

}  // namespace engine::nrbf
