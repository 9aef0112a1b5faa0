// `eightworlds prefs`: its actions, their output, errors and exit codes.
#include <gtest/gtest.h>

#include "app/cli_capture.h"
#include "engine/prefs/preference_store.h"
#include "engine/prefs/prefs_test_support.h"

namespace engine::prefs_test {
namespace {

using Result = apptest::Printed;

class PrefsCommandTest : public ::testing::Test {
 protected:
  fs::path dataDir() const { return tmp.path() / "data"; }
  // `eightworlds prefs --data-dir DATA ARGS...`
  Result run(const std::vector<std::string>& args) {
    std::vector<std::string> line = {"prefs", "--data-dir", dataDir().string()};
    line.insert(line.end(), args.begin(), args.end());
    return apptest::runCli(registry, line);
  }
  // What the store holds, through the store itself.
  std::vector<SqlitePreferenceStore::Entry> stored() {
    RecordingLog log;
    return SqlitePreferenceStore(dataDir(), log).entries();
  }

  host::ScriptRegistry registry;  // no project is read when the data directory is given
  TempDir tmp;
};

struct SetCase {
  std::vector<std::string> args;  // after "set"
  std::string key;
  std::string type;
  std::string printed;  // what get prints
  friend void PrintTo(const SetCase& c, std::ostream* os) {
    for (const auto& a : c.args) *os << '[' << a << ']';
  }
};

class PrefsSetTest : public PrefsCommandTest, public ::testing::WithParamInterface<SetCase> {};

TEST_P(PrefsSetTest, StoresTheValueAndGetPrintsIt) {
  const SetCase& c = GetParam();
  std::vector<std::string> args = {"set"};
  args.insert(args.end(), c.args.begin(), c.args.end());
  const Result set = run(args);
  ASSERT_EQ(set.code, 0) << set.err;
  EXPECT_EQ(set.out, "");
  EXPECT_EQ(set.err, "");

  const Result get = run({"get", "--", c.key});
  EXPECT_EQ(get.code, 0) << get.err;
  EXPECT_EQ(get.out, c.printed + "\n");
  const Result list = run({"list"});
  EXPECT_EQ(list.code, 0);
  EXPECT_EQ(list.out.substr(list.out.find('\t') + 1), c.type + "\t" + c.printed + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Values, PrefsSetTest,
    ::testing::Values(SetCase{{"level", "12", "--int"}, "level", "int", "12"},
                      SetCase{{"--int", "level", "-2147483648"}, "level", "int", "-2147483648"},
                      SetCase{{"level", "--int", "2147483647"}, "level", "int", "2147483647"},
                      SetCase{{"zero", "-0", "--int"}, "zero", "int", "0"},
                      SetCase{{"volume", "0.1", "--float"}, "volume", "float", "0.1"},
                      SetCase{{"volume", "-0", "--float"}, "volume", "float", "-0"},
                      SetCase{{"volume", "1e-40", "--float"}, "volume", "float", "1e-40"},
                      SetCase{{"volume", "3.4028235e38", "--float"}, "volume", "float", "3.4028235e+38"},
                      SetCase{{"volume", "2", "--float"}, "volume", "float", "2"},
                      SetCase{{"name", "Ann \"the\" \\ Great\n", "--string"}, "name", "string",
                              "\"Ann \\\"the\\\" \\\\ Great\\n\""},
                      SetCase{{"name", "", "--string"}, "name", "string", "\"\""},
                      SetCase{{"--string", "--", "--key", "-5"}, "--key", "string", "\"-5\""},
                      SetCase{{"neg", "-5", "--int"}, "neg", "int", "-5"},
                      // "--" after the key still ends the options; a value that starts with "-" goes after it.
                      SetCase{{"--string", "k", "--", "--v"}, "k", "string", "\"--v\""},
                      SetCase{{"--float", "v", "--", "-.5"}, "v", "float", "-0.5"},
                      // The actions' own words are keys and values like any other.
                      SetCase{{"get", "list", "--string"}, "get", "string", "\"list\""}));

TEST_F(PrefsCommandTest, ListPrintsEverySortedEntryWithEscapedKeys) {
  ASSERT_EQ(run({"set", "b", "2", "--int"}).code, 0);
  ASSERT_EQ(run({"set", "a\tkey", "0.5", "--float"}).code, 0);
  ASSERT_EQ(run({"set", "A", "x", "--string"}).code, 0);
  const Result list = run({"list"});
  EXPECT_EQ(list.code, 0);
  EXPECT_EQ(list.out, "A\tstring\t\"x\"\na\\tkey\tfloat\t0.5\nb\tint\t2\n");
}

TEST_F(PrefsCommandTest, ListOfANewDirectoryIsEmptyAndCreatesNothing) {
  const Result list = run({"list"});
  EXPECT_EQ(list.code, 0);
  EXPECT_EQ(list.out, "");
  EXPECT_EQ(list.err, "");
  EXPECT_FALSE(fs::exists(dataDir()));
}

TEST_F(PrefsCommandTest, SetReplacesAValueOfAnotherType) {
  ASSERT_EQ(run({"set", "k", "1", "--int"}).code, 0);
  ASSERT_EQ(run({"set", "k", "one", "--string"}).code, 0);
  EXPECT_EQ(run({"list"}).out, "k\tstring\t\"one\"\n");
}

TEST_F(PrefsCommandTest, DeleteRemovesOneKeyAndDeleteAllEverything) {
  for (const char* key : {"a", "b", "c"}) ASSERT_EQ(run({"set", key, "1", "--int"}).code, 0);
  EXPECT_EQ(run({"delete", "b"}).code, 0);
  EXPECT_EQ(run({"list"}).out, "a\tint\t1\nc\tint\t1\n");
  const Result all = run({"delete-all"});
  EXPECT_EQ(all.code, 0) << all.err;
  EXPECT_TRUE(stored().empty());
}

struct ErrorCase {
  const char* name;
  std::vector<std::string> args;
  int code;
  std::string errContains;
  friend void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }
};

class PrefsErrorTest : public PrefsCommandTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(PrefsErrorTest, FailsWithTheCodeAndChangesNothing) {
  ASSERT_EQ(run({"set", "k", "5", "--int"}).code, 0);
  const ErrorCase& c = GetParam();
  const Result r = run(c.args);
  EXPECT_EQ(r.code, c.code);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find(c.errContains), std::string::npos) << r.err;
  EXPECT_EQ(r.err.rfind("error: ", 0), 0u) << r.err;
  const auto entries = stored();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].value, PrefValue(5));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrefsErrorTest,
    ::testing::Values(
        ErrorCase{"NoAction", {}, 2, "usage:"},
        ErrorCase{"UnknownAction", {"frobnicate"}, 2, "usage:"},
        ErrorCase{"GetWithoutKey", {"get"}, 2, "usage:"},
        ErrorCase{"GetWithTwoKeys", {"get", "k", "j"}, 2, "usage:"},
        ErrorCase{"ListWithArgument", {"list", "k"}, 2, "usage:"},
        ErrorCase{"DeleteAllWithArgument", {"delete-all", "k"}, 2, "usage:"},
        ErrorCase{"ListWithTypeFlag", {"list", "--int"}, 2, "usage:"},
        ErrorCase{"SetWithoutType", {"set", "k", "1"}, 2, "usage:"},
        ErrorCase{"SetWithTwoTypes", {"set", "k", "1", "--int", "--float"}, 2, "usage:"},
        ErrorCase{"SetWithTypeTwice", {"set", "k", "1", "--int", "--int"}, 2, "usage:"},
        ErrorCase{"SetWithUnknownOption", {"set", "k", "1", "--bool"}, 2, "unknown option --bool"},
        ErrorCase{"SetWithoutValue", {"set", "k", "--int"}, 2, "usage:"},
        ErrorCase{"IntWithTrailingText", {"set", "k", "12x", "--int"}, 2, "\"12x\" is not a 32-bit integer"},
        ErrorCase{"IntAboveRange", {"set", "k", "2147483648", "--int"}, 2, "not a 32-bit integer"},
        ErrorCase{"IntBelowRange", {"set", "k", "-2147483649", "--int"}, 2, "not a 32-bit integer"},
        ErrorCase{"IntEmpty", {"set", "k", "", "--int"}, 2, "not a 32-bit integer"},
        ErrorCase{"IntWithPlusSign", {"set", "k", "+1", "--int"}, 2, "not a 32-bit integer"},
        ErrorCase{"IntWithSpace", {"set", "k", " 1", "--int"}, 2, "not a 32-bit integer"},
        ErrorCase{"IntWithFraction", {"set", "k", "1.5", "--int"}, 2, "not a 32-bit integer"},
        ErrorCase{"FloatInfinite", {"set", "k", "inf", "--float"}, 2, "\"inf\" is not a finite 32-bit float"},
        ErrorCase{"FloatNaN", {"set", "k", "nan", "--float"}, 2, "not a finite 32-bit float"},
        ErrorCase{"FloatBeyondRange", {"set", "k", "1e39", "--float"}, 2, "not a finite 32-bit float"},
        ErrorCase{"FloatUnderflow", {"set", "k", "1e-50", "--float"}, 2, "not a finite 32-bit float"},
        ErrorCase{"FloatText", {"set", "k", "half", "--float"}, 2, "not a finite 32-bit float"},
        ErrorCase{"FloatHex", {"set", "k", "0x10", "--float"}, 2, "not a finite 32-bit float"},
        ErrorCase{"GetAbsent", {"get", "K"}, 1, "no key \"K\""},
        ErrorCase{"DeleteAbsent", {"delete", "missing"}, 1, "no key \"missing\""}),
    [](const auto& info) { return std::string(info.param.name); });

// Each usage mistake in its own words, then how the command is used.
TEST_F(PrefsCommandTest, UsageMistakesAreToldInTheCommandsOwnLines) {
  const std::string usage =
      "usage: eightworlds prefs list\n"
      "       eightworlds prefs get KEY\n"
      "       eightworlds prefs set KEY VALUE --int|--float|--string\n"
      "       eightworlds prefs delete KEY\n"
      "       eightworlds prefs delete-all\n";
  struct Case {
    std::vector<std::string> args;
    std::string line;
  };
  const Case cases[] = {
      {{}, "no action given"},
      {{"frobnicate"}, "unknown action \"frobnicate\""},
      {{"--bogus", "list"}, "unknown action \"--bogus\""},
      {{"set", "k", "1", "--bool"}, "unknown option --bool"},
      {{"list", "--data-dir", "elsewhere"}, "unknown option --data-dir"},
      {{"get"}, "get takes 1 argument, got 0"},
      {{"get", "k", "--", "j"}, "get takes 1 argument, got 2"},
      {{"list", "get"}, "list takes 0 arguments, got 1"},
      {{"set", "k", "--int"}, "set takes 2 arguments, got 1"},
      {{"set", "k", "1"}, "set takes exactly one of --int, --float, --string"},
      {{"set", "k", "1", "--int", "--int"}, "set takes exactly one of --int, --float, --string"},
      {{"delete-all", "--string"}, "delete-all takes no type option"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const auto& a : c.args) shown += " [" + a + "]";
    SCOPED_TRACE(shown);
    const Result r = run(c.args);
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "error: " + c.line + "\n" + usage);
  }
  EXPECT_FALSE(fs::exists(dataDir()));
}

TEST_F(PrefsCommandTest, AChangeThatCannotBeSavedFails) {
  fs::create_directories(dataDir().parent_path());
  writeBytes(dataDir(), "a file where the directory should be");
  const Result r = run({"set", "k", "1", "--int"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("error: prefs: cannot save preferences in directory " + dataDir().string()), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("was not saved"), std::string::npos) << r.err;
  EXPECT_EQ(readBytes(dataDir()), "a file where the directory should be");
}

TEST_F(PrefsCommandTest, ACorruptStoreIsReportedAndSetAside) {
  fs::create_directories(dataDir());
  writeBytes(dataDir() / "prefs.sqlite3", "garbage");
  const Result list = run({"list"});
  EXPECT_EQ(list.code, 0);
  EXPECT_EQ(list.out, "");
  EXPECT_NE(list.err.find("error: prefs: store file"), std::string::npos) << list.err;
  EXPECT_EQ(filesStartingWith(dataDir(), "prefs.sqlite3.corrupt-").size(), 1u);
}

}  // namespace
}  // namespace engine::prefs_test
