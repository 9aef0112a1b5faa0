// The advertising configuration file: the bundled one reads cleanly, and
// every mistake is reported with the file, the place and what is wrong.
#include <filesystem>
#include <fstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/ad_network/ad_config_file.h"

namespace adstest {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;

// Feeds configuration texts to parseAdConfig and files to loadAdConfig, which return either the
// settings or a list of diagnostics. validConfig() builds a document that is accepted, and tests
// change a copy of it, so a report can be traced to that change. problemsOf() reduces a result to
// its diagnostics, where an empty list means success. The remaining tests work on raw text, for
// mistakes a json object cannot hold, and on the two id predicates directly.
const std::string kFile = "ads.json";

json validConfig() {
  json variants = json::array();
  // Nine equal digits followed by v make the ten digits a unit needs, and v keeps the eight
  // banners and eight interstitials distinct.
  for (int v = 1; v <= 8; ++v)
    variants.push_back({{"banner", "acct-77/111111111" + std::to_string(v)}, {"interstitial", "acct-77/222222222" + std::to_string(v)}});
  // The app id joins account and number with ~, the units with /. The rewarded unit belongs to a
  // different account than the app, which is accepted for this member but not for a variant's
  // units.
  return {{"appId", "acct-77~1234567890"},
          {"variants", variants},
          {"rewardedUnit", "public-test/9999999999"},
          {"keyword", "words"},
          {"adUnitId", "acct-77/3333333333"}};
}

// The settings are dropped, so a test that needs them has to call parseAdConfig itself.
std::vector<engine::Diagnostic> problemsOf(const std::string& text) {
  auto result = engine::parseAdConfig(text, kFile);
  if (auto* p = std::get_if<std::vector<engine::Diagnostic>>(&result)) return *p;
  return {};
}

TEST(AdConfigFile, TheBundledConfigurationReadsCleanly) {
  const auto result = engine::loadAdConfig(std::filesystem::path(EW_SOURCE_DIR) / "game" / "ads.json");
  // FAIL() leaves the test, so the std::get below is reached only when the result holds settings.
  if (auto* p = std::get_if<std::vector<engine::Diagnostic>>(&result)) FAIL() << (*p)[0].formatted();
  const auto& s = std::get<engine::AdSettings>(result);
  EXPECT_TRUE(engine::isAdAppId(s.app.appId));
  EXPECT_FALSE(s.app.keyword.empty());
  EXPECT_NE(engine::adAccountOf(s.app.rewardedUnit), engine::adAccountOf(s.app.appId)) << "a public test unit";
  // The command unit may be empty, but when present it must have the form of a unit id.
  EXPECT_TRUE(s.app.commandUnit.empty() || engine::isAdUnitId(s.app.commandUnit));
}

TEST(AdConfigFile, ReadsTheAccountAndEachUnitsBehaviour) {
  json doc = validConfig();
  // Behaviour is stored under the unit's id, which must be one the document already names. This
  // one is variants[2].interstitial: the loop in validConfig() starts at 1, so index 2 ends in 3.
  doc["units"]["acct-77/2222222223"] = {{"fill", false},
                                        {"error", "Quota."},
                                        {"loadFrames", 4},
                                        {"response", "r"},
                                        {"paid", {{"value", 1500}, {"currency", "EUR"}}}};
  doc["units"]["public-test/9999999999"] = {{"reward", {{"type", "coins"}, {"amount", 2.5}}}};
  auto result = engine::parseAdConfig(doc.dump(), kFile);
  // The streamed part is evaluated only on failure, when the variant holds the diagnostics that
  // std::get<1> asks for.
  ASSERT_TRUE(std::holds_alternative<engine::AdSettings>(result)) << std::get<1>(result)[0].formatted();
  const auto& s = std::get<engine::AdSettings>(result);
  EXPECT_EQ(s.app.appId, "acct-77~1234567890");
  EXPECT_EQ(s.app.variants[2].interstitial, "acct-77/2222222223");
  EXPECT_EQ(s.app.variants[7].banner, "acct-77/1111111118");
  EXPECT_EQ(s.app.rewardedUnit, "public-test/9999999999");
  EXPECT_EQ(s.app.keyword, "words");
  EXPECT_EQ(s.app.commandUnit, "acct-77/3333333333");
  const engine::UnitBehaviour& u = s.units.at("acct-77/2222222223");
  EXPECT_FALSE(u.fill);
  EXPECT_EQ(u.error, "Quota.");
  EXPECT_EQ(u.loadFrames, 4);
  EXPECT_EQ(u.response, "r");
  ASSERT_TRUE(u.paid);
  EXPECT_EQ(u.paid->value, 1500);
  EXPECT_EQ(u.paid->currencyCode, "EUR");
  EXPECT_EQ(s.units.at("public-test/9999999999").reward.amount, 2.5);
}

TEST(AdConfigFile, AnEmptyCommandUnitIsAllowed) {
  json doc = validConfig();
  doc["adUnitId"] = "";
  EXPECT_TRUE(problemsOf(doc.dump()).empty());
}

// One mistake and the report it must cause. The spoil function edits a valid document in place,
// and where is the complete path to the mistake, left empty when the document as a whole is meant.
struct ProblemCase {
  const char* name;
  std::function<void(json&)> spoil;
  std::string where;
  std::string what;  // a part of the message
};

TEST(AdConfigFile, EachMistakeIsReportedWithItsPlace) {
  // The command unit from validConfig(), so the cases that use it fail on the behaviour given and
  // not on an unknown unit.
  const std::string unit = "acct-77/3333333333";
  const std::vector<ProblemCase> cases = {
      {"app id form", [](json& d) { d["appId"] = "acct-77/1234567890"; }, "appId", "ACCOUNT~DDDDDDDDDD"},
      {"seven variants", [](json& d) { d["variants"].erase(7); }, "variants", "an array of 8 objects"},
      {"unit form", [](json& d) { d["variants"][2]["banner"] = "acct-77/12345"; }, "variants[2].banner", "ACCOUNT/DDDDDDDDDD"},
      {"unit used twice", [](json& d) { d["variants"][1]["interstitial"] = d["variants"][0]["banner"]; },
       "variants[1].interstitial", "already used by variants[0].banner"},
      {"unit of another account", [](json& d) { d["variants"][0]["banner"] = "other-1/1111111111"; }, "variants[0].banner",
       "the app's account \"acct-77\""},
      {"missing unit of a pair", [](json& d) { d["variants"][4].erase("interstitial"); }, "variants[4]",
       "missing required member `interstitial`"},
      {"unknown member of a pair", [](json& d) { d["variants"][4]["rewarded"] = "x"; }, "variants[4]", "unknown member `rewarded`"},
      {"rewarded unit form", [](json& d) { d["rewardedUnit"] = "public-test/999999999"; }, "rewardedUnit", "ten digits"},
      {"empty keyword", [](json& d) { d["keyword"] = ""; }, "keyword", "non-empty text"},
      {"command unit form", [](json& d) { d["adUnitId"] = 7; }, "adUnitId", "or an empty text, found number 7"},
      {"missing member", [](json& d) { d.erase("keyword"); }, "", "missing required member `keyword`"},
      {"unknown member", [](json& d) { d["extra"] = 1; }, "", "unknown member `extra`"},
      {"behaviour of an unnamed unit", [](json& d) { d["units"]["other-1/1234567890"] = json::object(); },
       "units[\"other-1/1234567890\"]", "not one of the configured units"},
      {"load frames", [&](json& d) { d["units"][unit] = {{"loadFrames", 0}}; }, "units[\"" + unit + "\"].loadFrames",
       "from 1 to 100000"},
      {"negative paid value", [&](json& d) { d["units"][unit] = {{"paid", {{"value", -1}, {"currency", "EUR"}}}}; },
       "units[\"" + unit + "\"].paid", "at least 0"},
      {"reward without amount", [&](json& d) { d["units"][unit] = {{"reward", {{"type", "coins"}}}}; },
       "units[\"" + unit + "\"].reward", "\"amount\": NUMBER"},
      {"fill not a flag", [&](json& d) { d["units"][unit] = {{"fill", "yes"}}; }, "units[\"" + unit + "\"].fill",
       "true or false"},
      {"unknown behaviour", [&](json& d) { d["units"][unit] = {{"show", 1}}; }, "units[\"" + unit + "\"]", "unknown member `show`"},
      {"not an object", [](json& d) { d = json::array(); }, "", "must be a JSON object, found an array"},
  };
  for (const ProblemCase& c : cases) {
    SCOPED_TRACE(c.name);
    json doc = validConfig();
    c.spoil(doc);
    const auto problems = problemsOf(doc.dump());
    // One mistake must give one report, with no follow-up errors. The message is built only when
    // the count is not one, so a list that is not empty then has a second entry to show.
    ASSERT_EQ(problems.size(), 1u) << (problems.empty() ? "none" : problems[1].formatted());
    EXPECT_EQ(problems[0].file, kFile);
    // The place must match in full while the text needs only a part. For a unit used twice the
    // place is the later use, variants[1].interstitial, and the text names the earlier one.
    EXPECT_EQ(problems[0].where, c.where);
    EXPECT_THAT(problems[0].what, HasSubstr(c.what));
  }
}

TEST(AdConfigFile, EveryProblemIsReportedNotOnlyTheFirst) {
  json doc = validConfig();
  // An empty app id gives no account to compare the units with, yet the units must not add reports
  // of their own: the total stays at three, one for each changed member.
  doc["appId"] = "";
  doc["keyword"] = 3;
  doc["variants"][5]["banner"] = "nope";
  EXPECT_EQ(problemsOf(doc.dump()).size(), 3u);
}

TEST(AdConfigFile, AMemberWrittenTwiceIsReportedWhereItIs) {
  // Written as raw text because a json object keeps one value per key, so dump() could not produce
  // a repeated member.
  const std::string text = R"({"appId": "acct-77~1234567890", "keyword": "a", "keyword": "b",
    "units": {"acct-77/3333333333": {"fill": true, "fill": false}}})";
  const auto problems = problemsOf(text);
  std::vector<std::string> places;
  // The text also lacks members such as variants, so other problems can be in the list. Only the
  // repeats are kept, and they are expected in the order they appear in the text.
  for (const auto& p : problems)
    if (p.what == "this member appears more than once") places.push_back(p.where);
  EXPECT_THAT(places, ::testing::ElementsAre("keyword", "units[\"acct-77/3333333333\"].fill"));
}

TEST(AdConfigFile, TextThatIsNotJsonOrAFileThatCannotBeReadIsOneProblem) {
  // The first text breaks off after the colon. The second is complete, but 1e400 is beyond the
  // range of a double, which ends near 1.8e308, and that counts as invalid JSON too.
  for (const char* text : {"{\"appId\": ", "{\"appId\": 1e400}"}) {
    auto problems = problemsOf(text);
    ASSERT_EQ(problems.size(), 1u) << text;
    EXPECT_THAT(problems[0].what, HasSubstr("is not valid JSON"));
  }

  const auto missing = std::filesystem::temp_directory_path() / "ew-no-such-ads.json";
  auto result = engine::loadAdConfig(missing);
  ASSERT_TRUE(std::holds_alternative<std::vector<engine::Diagnostic>>(result));
  const auto& d = std::get<std::vector<engine::Diagnostic>>(result);
  ASSERT_EQ(d.size(), 1u);
  // The report carries the full path that was passed in, so the reader can tell which file was
  // tried.
  EXPECT_EQ(d[0].file, missing.string());
  EXPECT_THAT(d[0].what, HasSubstr("cannot be read"));
}

TEST(AdConfigFile, IdForms) {
  struct Case {
    const char* id;
    bool unit, app;
  };
  // An id is an account, one separator and exactly ten digits; / makes it a unit and ~ an app,
  // never both. The rejected rows have no account, 9 or 11 digits, a space in the account, a
  // letter among the digits, no text at all, or a second slash.
  const Case cases[] = {
      {"acct-77/1234567890", true, false}, {"acct-77~1234567890", false, true}, {"/1234567890", false, false},
      {"acct-77/123456789", false, false}, {"acct-77/12345678901", false, false}, {"acct 77/1234567890", false, false},
      {"acct-77/12345a7890", false, false}, {"", false, false}, {"a/b/1234567890", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(engine::isAdUnitId(c.id), c.unit);
    EXPECT_EQ(engine::isAdAppId(c.id), c.app);
  }
}

}  // namespace
}  // namespace adstest
