#pragma once
// Calling into scripts: an error a script throws becomes an error line that
// names the script, the moment and the object.
#include <exception>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace engine {

void reportScriptError(GameLog& log, host::Component& where, const char* moment, std::exception_ptr error);

// Runs `f` on the record's script; an error it throws becomes an error line.
template <class F>
void callScript(GameLog& log, ComponentRecord& r, const char* moment, F&& f) {
  try {
    f(*r.script);
  } catch (...) {
    reportScriptError(log, *r.component, moment, std::current_exception());
  }
}

}  // namespace engine
