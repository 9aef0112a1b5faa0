#pragma once
// A world with the advertising scripts registered and a simulated network
// wired in as the engine does it: the network is the host's `ads`, and its
// deliveries run where the frame delivers events between frames.
#include <memory>
#include <string>
#include <vector>

#include "ads/register.h"
#include "engine/ad_network/simulated_ad_network.h"
#include "engine/ad_network/test_settings.h"
#include "support/world_fixture.h"

namespace adstest {

class AdsFixture : public enginetest::WorldFixture {
 public:
  AdsFixture() { ads::registerAdScripts(registry); }

  // As WorldFixture::start, with a fresh network.
  void startWithAds(std::vector<engine::SceneDesc> scenes, int32_t first = 0) {
    world.reset();  // before the network it uses
    network = std::make_unique<engine::SimulatedAdNetwork>(settings, &log);
    start(std::move(scenes), first);
    lines();
    journalMark_ = 0;
  }

  void configure(engine::WorldOptions& o) override {
    o.ads = network.get();
    o.betweenFrames.push_back([this] { network->deliverPending(); });
  }

  // A scene "Ads" with the script `cls` on the object "Ads" and a label
  // "Points" (text `labelText`) that the script's totalPointsTxt names when it has one.
  engine::SceneDesc adScene(const std::string& cls, const std::string& labelText = "untouched", std::string name = "Ads") {
    nlohmann::json fields = nlohmann::json::object();
    if (registry.find(cls)->field("totalPointsTxt")) fields["totalPointsTxt"] = {{"ref", "Points"}, {"component", "Text"}};
    return scene(std::move(name), {object("Points", {component("Text", {{"text", labelText}})}),
                                   object("Ads", {component(cls, fields)})});
  }
  void startScript(const std::string& cls, const std::string& labelText = "untouched") {
    startWithAds({adScene(cls, labelText)});
  }

  void run(const std::string& cls, const std::string& commandName) { command("Ads", cls, commandName); }

  // Journal lines since the last call; `asked` keeps only what scripts asked.
  std::vector<std::string> journal(bool askedOnly = false) {
    std::vector<std::string> out;
    const auto& all = network->journal();
    for (size_t i = journalMark_; i < all.size(); ++i)
      if (!askedOnly || all[i].rfind("asked ", 0) == 0) out.push_back(all[i]);
    journalMark_ = all.size();
    return out;
  }
  std::vector<std::string> asked() { return journal(true); }

  std::string label() { return script<host::Text>("Points").text; }

  engine::AdSettings settings = testAdSettings();
  std::unique_ptr<engine::SimulatedAdNetwork> network;

 private:
  size_t journalMark_ = 0;
};

inline std::string q(const std::string& text) { return "\"" + text + "\""; }

}  // namespace adstest
