/*
 * Hands the registry to each sample script's describe, Turret before PathMover.
 */
#include "sample/register.h"

#include "sample/path_mover.h"
#include "sample/turret.h"

namespace sample {

void registerSampleScripts(host::ScriptRegistry& r) {
  Turret::describe(r);
  PathMover::describe(r);
}

}  // namespace sample
