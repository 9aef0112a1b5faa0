#include "engine/prefs/preference_store.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>

#include "prefs_test_support.h"

namespace engine::prefs_test {
namespace {

class PreferenceStoreTest : public ::testing::Test {
 protected:
  // Nested, so that creating the parents is exercised too.
  fs::path dataDir() const { return tmp.path() / "data" / "run"; }
  std::unique_ptr<SqlitePreferenceStore> open() { return std::make_unique<SqlitePreferenceStore>(dataDir(), log); }
  void TearDown() override { EXPECT_TRUE(log.errors.empty()) << log.errors.front(); }

  TempDir tmp;
  RecordingLog log;
};

// A key holding a value, read back through every typed getter.
struct TypedReadCase {
  const char* name;
  std::function<void(SqlitePreferenceStore&)> write;
  int32_t asInt;  // expected getInt("k", 7)
  float asFloat;  // expected getFloat("k", 7.5f)
  std::string asString;  // expected getString("k", "dflt")
  friend void PrintTo(const TypedReadCase& c, std::ostream* os) { *os << c.name; }
};

class TypedReadTest : public PreferenceStoreTest, public ::testing::WithParamInterface<TypedReadCase> {};

void expectReads(const SqlitePreferenceStore& store, const TypedReadCase& c) {
  EXPECT_TRUE(store.hasKey("k"));
  EXPECT_EQ(store.getInt("k", 7), c.asInt);
  EXPECT_EQ(std::bit_cast<uint32_t>(store.getFloat("k", 7.5f)), std::bit_cast<uint32_t>(c.asFloat));
  EXPECT_EQ(store.getString("k", "dflt"), c.asString);
}

TEST_P(TypedReadTest, ReadsTheStoredTypeAndTheDefaultForOtherTypes) {
  const TypedReadCase& c = GetParam();
  {
    auto store = open();
    c.write(*store);
    SCOPED_TRACE("before flush");
    expectReads(*store, c);
  }
  SCOPED_TRACE("after reopening");
  expectReads(*open(), c);
}

INSTANTIATE_TEST_SUITE_P(
    Values, TypedReadTest,
    ::testing::Values(
        TypedReadCase{"Int", [](auto& s) { s.setInt("k", 42); }, 42, 7.5f, "dflt"},
        TypedReadCase{"IntMin", [](auto& s) { s.setInt("k", std::numeric_limits<int32_t>::min()); },
                      std::numeric_limits<int32_t>::min(), 7.5f, "dflt"},
        TypedReadCase{"IntZero", [](auto& s) { s.setInt("k", 0); }, 0, 7.5f, "dflt"},
        TypedReadCase{"Float", [](auto& s) { s.setFloat("k", 0.1f); }, 7, 0.1f, "dflt"},
        TypedReadCase{"NegativeZeroFloat", [](auto& s) { s.setFloat("k", -0.0f); }, 7, -0.0f, "dflt"},
        TypedReadCase{"String", [](auto& s) { s.setString("k", "hello"); }, 7, 7.5f, "hello"},
        TypedReadCase{"EmptyString", [](auto& s) { s.setString("k", ""); }, 7, 7.5f, ""},
        TypedReadCase{"NumberText", [](auto& s) { s.setString("k", "12"); }, 7, 7.5f, "12"},
        TypedReadCase{"IntReplacedByString",
                      [](auto& s) {
                        s.setInt("k", 1);
                        s.setString("k", "now text");
                      },
                      7, 7.5f, "now text"},
        TypedReadCase{"StringReplacedByFloatAcrossFlush",
                      [](auto& s) {
                        s.setString("k", "text");
                        s.flush();
                        s.setFloat("k", 2.5f);
                      },
                      7, 2.5f, "dflt"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreferenceStoreTest, AbsentKeyReadsTheDefaultOrZero) {
  auto store = open();
  EXPECT_FALSE(store->hasKey("missing"));
  EXPECT_EQ(store->getInt("missing"), 0);
  EXPECT_EQ(store->getFloat("missing"), 0.0f);
  EXPECT_EQ(store->getString("missing"), "");
  EXPECT_EQ(store->getInt("missing", -3), -3);
  EXPECT_EQ(store->getFloat("missing", 1.5f), 1.5f);
  EXPECT_EQ(store->getString("missing", "x"), "x");
}

TEST_F(PreferenceStoreTest, FloatsSurviveReopeningBitForBit) {
  const std::vector<uint32_t> patterns = {
      0x00000000, 0x80000000,  // +0, -0
      0x3dcccccd,              // 0.1f
      0x00000001, 0x807fffff,  // smallest and largest-magnitude negative subnormals
      0x7f7fffff, 0xff7fffff,  // float max, lowest
      0x7f800000, 0xff800000,  // infinities
      0x7fc00000, 0x7fa12345, 0xffc00001,  // quiet NaN, signalling-pattern NaN, negative NaN with payload
  };
  {
    auto store = open();
    for (size_t i = 0; i < patterns.size(); ++i) store->setFloat("f" + std::to_string(i), std::bit_cast<float>(patterns[i]));
  }
  auto store = open();
  for (size_t i = 0; i < patterns.size(); ++i)
    EXPECT_EQ(std::bit_cast<uint32_t>(store->getFloat("f" + std::to_string(i), 1.0f)), patterns[i]) << "pattern " << i;
}

TEST_F(PreferenceStoreTest, KeysAreCaseSensitiveAndMayBeAnyText) {
  const std::vector<std::string> keys = {
      "Key", "key", "KEY", "",
      "it's \"quoted\"", "'); DROP TABLE prefs; --", "%s %d {} ?1 :name",
      "tab\there\nnewline", std::string("nul\0inside", 10), "\xff\xfe not utf-8",
      "\u00fcn\u00efc\u00f8d\u00e9 \U0001F3AE", std::string(100000, 'k'),
  };
  {
    auto store = open();
    for (size_t i = 0; i < keys.size(); ++i) store->setInt(keys[i], static_cast<int32_t>(i));
    store->setString(std::string(100000, 'v'), std::string(1 << 20, 'x'));  // long value too
  }
  auto store = open();
  for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(store->getInt(keys[i], -1), static_cast<int32_t>(i)) << i;
  EXPECT_EQ(store->getString(std::string(100000, 'v')), std::string(1 << 20, 'x'));
  EXPECT_FALSE(store->hasKey("kEY"));
  EXPECT_FALSE(store->hasKey(std::string("nul")));
  EXPECT_EQ(store->entries().size(), keys.size() + 1);
}

TEST_F(PreferenceStoreTest, EntriesAreSortedByKeyBytes) {
  auto store = open();
  store->setInt("b", 1);
  store->setString("B", "x");
  store->setFloat("a", 0.5f);
  store->setInt("\xc3\xa9", 2);  // above every ASCII byte
  store->setInt("", 3);
  const auto entries = store->entries();
  std::vector<std::string> keys;
  for (const auto& e : entries) keys.push_back(e.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"", "B", "a", "b", "\xc3\xa9"}));
  EXPECT_EQ(entries[1].value, PrefValue(std::string("x")));
  EXPECT_EQ(entries[2].value, PrefValue(0.5f));
}

TEST_F(PreferenceStoreTest, DeletedKeysStayDeletedAfterReopening) {
  {
    auto store = open();
    store->setInt("keep", 1);
    store->setInt("drop", 2);
    store->setInt("dropUnflushed", 3);
    store->flush();
    store->deleteKey("drop");
    store->setInt("added", 4);
    store->deleteKey("dropUnflushed");
    store->deleteKey("neverThere");
    EXPECT_FALSE(store->hasKey("drop"));
  }
  auto store = open();
  std::vector<std::string> keys;
  for (const auto& e : store->entries()) keys.push_back(e.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"added", "keep"}));
}

TEST_F(PreferenceStoreTest, DeleteAllEmptiesTheFileAndLaterWritesStay) {
  {
    auto store = open();
    for (int i = 0; i < 20; ++i) store->setInt("k" + std::to_string(i), i);
    store->flush();
    store->setInt("unflushed", 1);
    store->deleteAll();
    EXPECT_TRUE(store->entries().empty());
    EXPECT_FALSE(store->hasKey("k3"));
    store->setString("afterwards", "yes");
  }
  auto store = open();
  ASSERT_EQ(store->entries().size(), 1u);
  EXPECT_EQ(store->getString("afterwards"), "yes");
}

TEST_F(PreferenceStoreTest, DestroyingTheStoreFlushes) {
  open()->setInt("k", 5);
  EXPECT_EQ(open()->getInt("k"), 5);
}

TEST_F(PreferenceStoreTest, ARunThatNeverWritesCreatesNothing) {
  {
    auto store = open();
    EXPECT_EQ(store->getInt("k", 1), 1);
    store->deleteKey("k");
    store->deleteAll();
    store->flush();
  }
  EXPECT_FALSE(fs::exists(tmp.path() / "data"));
}

TEST_F(PreferenceStoreTest, AFlushIsOneTransactionAndNothingIsWrittenBeforeIt) {
  auto store = open();
  store->setInt("first", 1);
  store->flush();
  const fs::path file = store->file();
  EXPECT_EQ(file, dataDir() / "prefs.sqlite3");
  const uint32_t before = fileChangeCounter(file);

  for (int i = 0; i < 50; ++i) store->setInt("k" + std::to_string(i), i);
  store->setString("first", "changed");
  store->deleteKey("k7");
  {
    SqlitePreferenceStore observer(dataDir(), log);  // a second connection
    EXPECT_EQ(observer.entries().size(), 1u);
    EXPECT_EQ(observer.getInt("first"), 1);
  }
  EXPECT_EQ(fileChangeCounter(file), before);

  store->flush();
  EXPECT_EQ(fileChangeCounter(file), before + 1);
  SqlitePreferenceStore observer(dataDir(), log);
  EXPECT_EQ(observer.entries().size(), 50u);
  EXPECT_EQ(observer.getString("first"), "changed");
  EXPECT_FALSE(observer.hasKey("k7"));
}

TEST_F(PreferenceStoreTest, FlushWithNothingNewTouchesNothing) {
  auto store = open();
  store->setInt("k", 1);
  store->setFloat("f", -0.0f);
  store->flush();
  const uint32_t before = fileChangeCounter(store->file());
  store->flush();
  store->setInt("k", 1);       // unchanged values
  store->setFloat("f", -0.0f);
  store->deleteKey("absent");
  store->flush();
  EXPECT_EQ(fileChangeCounter(store->file()), before);
  store->setFloat("f", 0.0f);  // +0 is a change from -0
  store->flush();
  EXPECT_EQ(fileChangeCounter(store->file()), before + 1);
  EXPECT_FALSE(std::signbit(open()->getFloat("f", 1.0f)));
}

}  // namespace
}  // namespace engine::prefs_test
