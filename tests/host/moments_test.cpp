// Which frame moments the registry records for a class: those it or a class
// between it and SceneScript overrides, and no others.
#include <gtest/gtest.h>

#include "host/registry.h"

namespace {

using host::Moment;
using host::momentBit;

struct OnlyFrame : host::SceneScript {
  void onFrame() override {}
};
struct InheritsFrame : OnlyFrame {};
struct AddsEndOfFrame : OnlyFrame {
  void onEndOfFrame() override {}
};
struct Nothing : host::SceneScript {
  void onCreate() override {}
};

static_assert(host::overriddenMoments<OnlyFrame>() == momentBit(Moment::Frame));
static_assert(host::overriddenMoments<InheritsFrame>() == momentBit(Moment::Frame));
static_assert(host::overriddenMoments<AddsEndOfFrame>() == (momentBit(Moment::Frame) | momentBit(Moment::EndOfFrame)));
static_assert(host::overriddenMoments<Nothing>() == 0);

TEST(MomentsTest, TheRegistryRecordsEachClassesMoments) {
  host::ScriptRegistry registry;
  registry.add<AddsEndOfFrame>("AddsEndOfFrame");
  registry.add<Nothing>("Nothing");
  EXPECT_EQ(registry.find("AddsEndOfFrame")->moments, momentBit(Moment::Frame) | momentBit(Moment::EndOfFrame));
  EXPECT_EQ(registry.find("Nothing")->moments, 0u);
  EXPECT_STREQ(host::momentName(Moment::AfterFrame), "onAfterFrame");
}

}  // namespace
