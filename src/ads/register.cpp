/*
 * Describes both advertising script families to the registry, ad managers first.
 */
#include "ads/register.h"

#include "ads/ad_manager.h"
#include "ads/banner_interstitial_ads.h"

namespace ads {

void registerAdScripts(host::ScriptRegistry& r) {
  describeAdManagers(r);
  describeBannerInterstitialScripts(r);
}

}  // namespace ads
