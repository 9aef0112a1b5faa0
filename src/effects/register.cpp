#include "effects/register.h"

namespace effects {

void registerEffectScripts(host::ScriptRegistry&) {}

}  // namespace effects
