// `save show`: the JSON it prints and its exit codes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/savefile/nrbf_save_files.h"
#include "app/commands/commands.h"
#include "engine/savefile/stream_bytes.h"

namespace engine::nrbf_test {
namespace {

// What one run of `save show` gave. The exit code is kept beside both texts so that a test can
// print `err` when the code is wrong.
struct Shown {
  int code;
  std::string out;
  std::string err;
};

// Calls the command in this process with a string stream for each output, so JSON and error line
// can be checked apart.
Shown show(const fs::path& file) {
  std::ostringstream out, err;
  const int code = app::showSaveFile(file, out, err);
  return {code, out.str(), err.str()};
}

class SaveShowTest : public ::testing::Test {
 protected:
  fs::path file() const { return dir_.path() / "player.save"; }
  TempDir dir_;
};

TEST_F(SaveShowTest, PrintsTheWholeStreamAndThePlayer) {
  // writePlayer returns an error text, empty on success; the ASSERT stops here rather than let
  // show() read a bad file.
  ASSERT_EQ(NrbfSaveFiles().writePlayer(file().string(), {7, {1.5f, -2, 0.1f}}), "");
  const Shown s = show(file());
  ASSERT_EQ(s.code, 0) << s.err;
  EXPECT_EQ(s.err, "");
  const auto j = nlohmann::json::parse(s.out);
  // The level's 0.1f has to be printed as 0.1: widened to a double it would read 0.10000000149 and
  // not compare equal.
  EXPECT_EQ(j["player"], nlohmann::json::parse(R"({"level": 7, "position": [1.5, -2.0, 0.1]})"));
  const auto& stream = j["stream"];
  EXPECT_EQ(stream["header"]["rootId"], 1);
  EXPECT_EQ(stream["libraries"][1]["name"], "EightWorlds.Text");
  const auto& record = stream["records"][0];
  EXPECT_EQ(record["record"], "ClassWithMembersAndTypes");
  EXPECT_EQ(record["class"], "PlayerData");
  // Offsets count from the stream's first byte, so a library name of another length before this
  // record would move it.
  EXPECT_EQ(record["offset"], 56);
  EXPECT_EQ(record["members"][0], nlohmann::json::parse(R"({"name": "level", "type": "Int32", "value": 7})"));
  EXPECT_EQ(record["members"][1]["type"], "Class TextLabel (library 3)");
  EXPECT_EQ(record["members"][1]["value"], nullptr);
  // The reference holds the id of the array record that follows, whose elements are checked next.
  EXPECT_EQ(record["members"][2]["value"], nlohmann::json::parse(R"({"ref": 4})"));
  EXPECT_EQ(stream["records"][1]["elements"], nlohmann::json::parse("[1.5, -2.0, 0.1]"));
  // The end record is a single byte, so its offset is the file's length less one.
  EXPECT_EQ(stream["messageEnd"], j["bytes"].get<int>() - 1);
}

TEST_F(SaveShowTest, ExitCodesAndErrors) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int code;
    const char* says;  // in the error line, empty for none
  };
  // A readable stream whose root is a string and no player: that still counts as success.
  Bytes other;
  other.header().string(1, "hello").end();
  // The stream can be read to its end, but the array the position refers to holds one number
  // instead of three.
  Bytes broken;
  broken.header()
      .library(2, "G")
      .library(3, "W")
      .append(playerClass(1, "PlayerData", 2, 3, 1, 4))
      .singles(4, {1})
      .end();
  const Case cases[] = {
      {"another object", other.data, 0, ""},
      {"a broken player", broken.data, 1, ": at byte 114: the player record's position holds 1 numbers"},
      {"no stream", {0x01, 0x02}, 1, ": at byte 0: the stream starts with"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeBytes(file(), c.bytes);
    const Shown s = show(file());
    EXPECT_EQ(s.code, c.code);
    if (*c.says) {
      // rfind with position 0 can match at the start alone, so this tests the line's beginning.
      EXPECT_EQ(s.err.rfind("error: " + file().string(), 0), 0u) << s.err;
      EXPECT_NE(s.err.find(c.says), std::string::npos) << s.err;
    } else {
      EXPECT_EQ(s.err, "");
    }
    // Whatever stream was read is shown, without a player.
    if (!s.out.empty()) {
      // A key that is absent also reads as null here.
      EXPECT_EQ(nlohmann::json::parse(s.out)["player"], nullptr);
    }
  }
  fs::remove(file());
  const Shown missing = show(file());
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.err.find("error: cannot open " + file().string()), std::string::npos) << missing.err;
}

TEST_F(SaveShowTest, TextThatIsNoUtf8StillGivesValidJson) {
  Bytes b;
  // The bytes FF and FE never occur in UTF-8. Each comes out as U+FFFD, the bytes EF BF BD, and
  // "ok" stays.
  b.header().string(1, "\xFF\xFEok").end();
  writeBytes(file(), b.data);
  const Shown s = show(file());
  ASSERT_EQ(s.code, 0) << s.err;
  const auto j = nlohmann::json::parse(s.out);
  EXPECT_EQ(j["stream"]["records"][0]["value"], "\xEF\xBF\xBD\xEF\xBF\xBDok");
}

}  // namespace
}  // namespace engine::nrbf_test
