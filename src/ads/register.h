#pragma once
#include "host/registry.h"

namespace ads {

// Registers the advertising scripts: AdManager1 to AdManager8 and the
// banner-and-interstitial scripts MobileAdsScript, MobileAdscript2 to 8.
void registerAdScripts(host::ScriptRegistry& registry);

}  // namespace ads
