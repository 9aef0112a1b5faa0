/*
 * Rethrows a caught script exception inside its own try block to read its message; anything not
 * derived from std::exception is logged as "unknown error".
 */
#include "engine/core/script_call.h"

#include <fmt/format.h>

namespace engine {

void reportScriptError(GameLog& log, host::Component& where, const char* moment, std::exception_ptr error) {
  std::string what = "unknown error";
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  const auto* object = dynamic_cast<const EngineObject*>(&where.object());
  log.error(fmt::format("{} ({}.{} on \"{}\")", what, where.className(), moment, object ? pathOf(*object) : ""));
}

}  // namespace engine
