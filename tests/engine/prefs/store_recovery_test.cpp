// Unusable store files and directories that cannot be written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <memory>

#include "engine/prefs/move_aside.h"
#include "engine/prefs/preference_store.h"
#include "prefs_test_support.h"
#include "support/faulty_file_system.h"

namespace engine::prefs_test {
namespace {

// Drives the preference store through damaged store files, failed renames and unwritable
// directories, then checks the bytes on disk, the number of error lines and the values read back.
// The fixture's temporary directory, log and fault-injecting file system are shared by the stores
// that open() makes within a test, so error counts add up across reopenings. Three parameterized
// suites run one scenario over a table of corrupt files, stuck moves or blocked directories, and
// the plain tests cover single situations. A store is destroyed before its file is read by the
// next one, because destruction also saves pending values.
class StoreRecoveryTest : public ::testing::Test {
 protected:
  fs::path dataDir() const { return tmp.path() / "data"; }
  fs::path storeFile() const { return dataDir() / "prefs.sqlite3"; }
  // Builds a new store on the same directory with each call. Used as a temporary, as in
  // open()->setInt("k", 3), the store dies at the end of the statement and saves there without a
  // flush.
  std::unique_ptr<SqlitePreferenceStore> open() {
    return std::make_unique<SqlitePreferenceStore>(dataDir(), log, files);
  }
  // The prefix also matches moved companions such as a -journal. Since the list is sorted and the
  // main file's name is the beginning of theirs, the main file comes first.
  std::vector<fs::path> movedFiles() const { return filesStartingWith(dataDir(), "prefs.sqlite3.corrupt-"); }

  TempDir tmp;
  RecordingLog log;
  // Passes calls through until a test sets a fault. The tests' own fs:: and readBytes calls bypass
  // it, so they can still inspect or repair a directory the store is refused.
  testsupport::FaultyFileSystem files;
};

// What a directory that cannot be written refuses: new files in it, and
// renaming or removing its files.
void makeReadOnly(testsupport::FaultyFileSystem& files, const fs::path& dir) {
  // The hook returns an errno value to fail a call, or 0 to let it pass. It captures the directory
  // by value because it outlives this function.
  files.fault = [dir](const FileCall& call) {
    const fs::path path(call.path);
    // Only direct children of the directory are affected; the comparison is on the path as
    // written, so the directory must be spelled as the store spells it.
    if (path.parent_path() != dir) return 0;
    // An existing store file can still be opened, even with the create flag; a file that is not
    // there yet, such as a new journal, is refused.
    const bool creates = call.kind == FileCall::Kind::Open && call.create && !fs::exists(path);
    // || binds tighter than ?:, so any of the three conditions yields EACCES.
    return creates || call.kind == FileCall::Kind::Rename || call.kind == FileCall::Kind::Remove ? EACCES : 0;
  };
}

// A store file written through a connection of its own: the store's layout
// with `rows` as its INSERT statements, or any other SQL.
void writeStoreWith(const fs::path& file, const std::string& rows) {
  // The version is set before `rows` runs, so `rows` can override it, as the NewerLayoutVersion
  // case does. A failing statement is recorded as a test failure inside execSql, but does not stop
  // the caller.
  execSql(file,
          "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL,"
          " type TEXT NOT NULL CHECK (type IN ('int', 'float', 'string')), value NOT NULL);"
          "PRAGMA user_version = 1;" +
              rows);
}

struct CorruptFileCase {
  const char* name;
  // Receives the store's path, whose directory already exists, and must leave a file there.
  std::function<void(const fs::path&)> make;
  friend void PrintTo(const CorruptFileCase& c, std::ostream* os) { *os << c.name; }
};

// Adds only the parameter interface, since StoreRecoveryTest already brings in ::testing::Test and
// TestWithParam would add it a second time.
class CorruptFileTest : public StoreRecoveryTest, public ::testing::WithParamInterface<CorruptFileCase> {};

TEST_P(CorruptFileTest, IsMovedAsideWithItsBytesAndAFreshStoreTakesOver) {
  fs::create_directories(dataDir());
  GetParam().make(storeFile());
  // Read before the store opens, because opening puts a fresh file at this path.
  const std::string original = readBytes(storeFile());

  auto store = open();
  // Empty even for IntRowOutOfRange, which also holds a valid row: one bad row condemns the whole
  // file, and nothing is salvaged from it.
  EXPECT_TRUE(store->entries().empty());
  const auto moved = movedFiles();
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(readBytes(moved[0]), original);
  ASSERT_EQ(log.errors.size(), 1u);
  // The moved file's path begins with the store's path, so the trailing space is what proves that
  // the store's own path is named too.
  EXPECT_NE(log.errors[0].find(storeFile().string() + " "), std::string::npos) << log.errors[0];
  EXPECT_NE(log.errors[0].find(moved[0].string()), std::string::npos) << log.errors[0];

  // The fresh file exists at once and is a valid store.
  store->setInt("k", 1);
  // Destruction saves "k"; no flush has been called.
  store.reset();
  RecordingLog secondLog;
  SqlitePreferenceStore reopened(dataDir(), secondLog);
  EXPECT_TRUE(secondLog.errors.empty());
  EXPECT_EQ(reopened.getInt("k"), 1);
  // Still one: reopening did not move the fresh file aside.
  EXPECT_EQ(movedFiles().size(), 1u);
}

// Returns the damaged bytes and leaves the scratch file itself intact. The scratch name does not
// begin with the moved-file prefix, so movedFiles() does not count it.
std::string validStoreBytesWithDamagedPage(const fs::path& scratch) {
  std::string rows;
  // The values alone come to 400 * 100 = 40,000 bytes, well above the three pages (12,288 bytes)
  // needed below.
  for (int i = 0; i < 400; ++i) rows += "INSERT INTO prefs VALUES ('key" + std::to_string(i) + "', 'string', '" + std::string(100, 'v') + "');";
  writeStoreWith(scratch, rows);
  std::string bytes = readBytes(scratch);
  // SQLite's default page size, which the scratch file's connection leaves unchanged.
  const size_t page = 4096;
  if (bytes.size() < 3 * page) throw std::runtime_error("store too small to damage");
  // Overwrites bytes 4112 to 8191. Page 1, with the file header and the schema, stays whole, so
  // the damage shows only once later pages are read.
  std::fill(bytes.begin() + page + 16, bytes.begin() + 2 * page, '\x5a');  // page 2, past its header
  return bytes;
}

// The cases go from files SQLite rejects, through valid databases with another layout, to the
// right layout with unusable rows. The `value` column has no declared type, so SQLite keeps 'half'
// as text and 12 as an integer, and the CHECK looks only at `type`; it is the store that must
// notice the mismatch.
INSTANTIATE_TEST_SUITE_P(
    Files, CorruptFileTest,
    ::testing::Values(
        CorruptFileCase{"NotADatabase", [](const fs::path& f) { writeBytes(f, "these are not the bytes of a database\n"); }},
        CorruptFileCase{"ShortFile", [](const fs::path& f) { writeBytes(f, "SQLite"); }},
        CorruptFileCase{"HeaderThenGarbage",
                        [](const fs::path& f) {
                          // The explicit length 16 keeps the NUL that ends SQLite's header string;
                          // without it the std::string would stop at 15 characters.
                          writeBytes(f, std::string("SQLite format 3\0", 16) + std::string(4000, '\x33'));
                        }},
        CorruptFileCase{"DamagedPage",
                        [](const fs::path& f) { writeBytes(f, validStoreBytesWithDamagedPage(f.string() + ".scratch")); }},
        CorruptFileCase{"OtherApplicationsDatabase",
                        [](const fs::path& f) { execSql(f, "CREATE TABLE scores (name TEXT, points INTEGER);"); }},
        CorruptFileCase{"WrongColumns",
                        [](const fs::path& f) {
                          // Table name and version both fit, so only the columns give the file
                          // away.
                          execSql(f, "CREATE TABLE prefs (name TEXT PRIMARY KEY, v); PRAGMA user_version = 1;");
                        }},
        CorruptFileCase{"NewerLayoutVersion",
                        [](const fs::path& f) { writeStoreWith(f, "PRAGMA user_version = 2;"); }},
        CorruptFileCase{"IntRowOutOfRange",
                        [](const fs::path& f) {
                          // 4294967296 is 2^32: it fits SQLite's 64-bit integers, but cut to 32
                          // bits it would silently read as 0.
                          writeStoreWith(f, "INSERT INTO prefs VALUES ('ok', 'int', 1), ('big', 'int', 4294967296);");
                        }},
        CorruptFileCase{"FloatRowHoldingText",
                        [](const fs::path& f) { writeStoreWith(f, "INSERT INTO prefs VALUES ('f', 'float', 'half');"); }},
        CorruptFileCase{"StringRowHoldingANumber",
                        [](const fs::path& f) { writeStoreWith(f, "INSERT INTO prefs VALUES ('s', 'string', 12);"); }},
        CorruptFileCase{"BlobKey",
                        [](const fs::path& f) { writeStoreWith(f, "INSERT INTO prefs VALUES (x'00ff', 'int', 1);"); }}),
    [](const auto& info) { return std::string(info.param.name); });

// SQLite finds a journal or WAL by the database's name, so companions left behind could be taken
// for those of the fresh file.
TEST_F(StoreRecoveryTest, CompanionFilesMoveWithTheCorruptFile) {
  fs::create_directories(dataDir());
  writeBytes(storeFile(), "not a database");
  writeBytes(storeFile().string() + "-journal", "journal bytes");
  writeBytes(storeFile().string() + "-wal", "wal bytes");
  open();
  const auto moved = movedFiles();
  ASSERT_EQ(moved.size(), 3u);  // main file, -journal, -wal
  EXPECT_EQ(readBytes(moved[0]), "not a database");
  // The suffix follows the moved file's new name, so the three still belong together for SQLite.
  EXPECT_EQ(readBytes(moved[0].string() + "-journal"), "journal bytes");
  EXPECT_EQ(readBytes(moved[0].string() + "-wal"), "wal bytes");
  EXPECT_FALSE(fs::exists(storeFile().string() + "-wal"));
  EXPECT_EQ(log.errors.size(), 1u);
}

TEST_F(StoreRecoveryTest, ADirectoryInPlaceOfTheFileIsMovedAside) {
  fs::create_directories(storeFile());
  writeBytes(storeFile() / "inside", "kept");
  // One statement covers the whole cycle: construction moves the directory away, and destruction
  // saves the value to a new file.
  open()->setInt("k", 3);
  const auto moved = movedFiles();
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(readBytes(moved[0] / "inside"), "kept");
  EXPECT_EQ(open()->getInt("k"), 3);
  EXPECT_EQ(log.errors.size(), 1u);
}

// Calls moveAside directly, three times from the same path. The numbered contents would reveal a
// later move that overwrote an earlier target.
TEST_F(StoreRecoveryTest, MovingAsideNeverReplacesAnEarlierMovedFile) {
  fs::create_directories(dataDir());
  std::vector<fs::path> targets;
  for (int i = 0; i < 3; ++i) {
    writeBytes(storeFile(), "garbage " + std::to_string(i));
    std::error_code ec;
    targets.push_back(moveAside(storeFile(), ec));
    ASSERT_FALSE(ec) << ec.message();
  }
  for (int i = 0; i < 3; ++i) EXPECT_EQ(readBytes(targets[static_cast<size_t>(i)]), "garbage " + std::to_string(i));
  EXPECT_FALSE(fs::exists(storeFile()));
}

// Ways moving aside cannot finish: each leaves the file where it was.
struct StuckMoveCase {
  const char* name;
  // A std::string rather than a C string, because one case needs a NUL inside the name.
  std::string file;  // under the data directory
  std::function<void(testsupport::FaultyFileSystem&)> fault;
  // For a failed rename this is the system's text for the errno value.
  const char* error;  // held by the error's message
  friend void PrintTo(const StuckMoveCase& c, std::ostream* os) { *os << c.name; }
};

class StuckMoveTest : public StoreRecoveryTest, public ::testing::WithParamInterface<StuckMoveCase> {};

TEST_P(StuckMoveTest, GivesUpWithAnErrorAndLeavesTheFile) {
  const StuckMoveCase& c = GetParam();
  fs::create_directories(dataDir());
  writeBytes(storeFile(), "garbage");
  c.fault(files);
  std::error_code ec;
  // An empty path is the failure result; the reason comes through `ec`.
  EXPECT_EQ(moveAside(dataDir() / c.file, ec, files), fs::path());
  EXPECT_NE(ec.message().find(c.error), std::string::npos) << ec.message();
  EXPECT_EQ(readBytes(storeFile()), "garbage");
  EXPECT_TRUE(movedFiles().empty());
}

// The length 15 counts the 13 characters of "prefs.sqlite3", the NUL and the "x" after it.
INSTANTIATE_TEST_SUITE_P(
    Ways, StuckMoveTest,
    ::testing::Values(
        // Cut at the NUL, the file and every name for it are the one existing file.
        StuckMoveCase{"EveryNameTaken", std::string("prefs.sqlite3\0x", 15), [](auto&) {},
                      "the 100 names tried for the moved file are all taken"},
        StuckMoveCase{"RenameFails", "prefs.sqlite3",
                      [](testsupport::FaultyFileSystem& f) {
                        f.fault = [](const FileCall& call) { return call.kind == FileCall::Kind::Rename ? EIO : 0; };
                      },
                      "Input/output error"}),
    [](const auto& info) { return std::string(info.param.name); });

// A data directory whose path holds a NUL: its store "file" is the directory
// itself, which can be neither used nor moved aside.
TEST_F(StoreRecoveryTest, AStoreThatCannotBeMovedAsideIsReportedOnceAndKeptInMemory) {
  // The length 6 keeps the NUL and the "x" in the path object, while system calls stop at "data".
  const fs::path dir = tmp.path() / std::string("data\0x", 6);
  SqlitePreferenceStore store(dir, log, files);
  store.setInt("k", 1);
  // Neither flush can succeed, yet the log must hold a single line after both.
  store.flush();
  store.flush();
  EXPECT_EQ(store.getInt("k"), 1);
  EXPECT_TRUE(store.hasPendingChanges());
  ASSERT_EQ(log.errors.size(), 1u);
  EXPECT_NE(log.errors[0].find("cannot be moved aside: the 100 names tried for the moved file are all taken"),
            std::string::npos)
      << log.errors[0];
}

// "early" is already saved and no longer pending when the file is damaged, so it survives only if
// the store rewrites its full set of values from memory.
TEST_F(StoreRecoveryTest, FileDamagedDuringTheRunIsMovedAsideAndEveryValueSavedAfresh) {
  auto store = open();
  store->setInt("early", 1);
  store->flush();
  writeBytes(storeFile(), std::string("SQLite format 3\0", 16) + std::string(8192, '\x11'));
  store->setInt("late", 2);
  store->flush();
  EXPECT_EQ(movedFiles().size(), 1u);
  ASSERT_EQ(log.errors.size(), 1u);
  store.reset();
  auto reopened = open();
  EXPECT_EQ(reopened->getInt("early"), 1);
  EXPECT_EQ(reopened->getInt("late"), 2);
}

// A missing file is no corruption: nothing is moved or logged, and the flush recreates the
// directory as well as the file.
TEST_F(StoreRecoveryTest, FileRemovedDuringTheRunIsWrittenAgainWhole) {
  auto store = open();
  store->setInt("early", 1);
  store->flush();
  fs::remove_all(dataDir());
  store->setInt("late", 2);
  store->flush();
  store.reset();
  auto reopened = open();
  EXPECT_EQ(reopened->getInt("early"), 1);
  EXPECT_EQ(reopened->getInt("late"), 2);
  EXPECT_TRUE(log.errors.empty());
}

// Ways to make the data directory unusable: a regular file in its place or
// its parent's, or a directory that refuses to be written.
struct BlockedDirectoryCase {
  const char* name;
  // Runs twice in the test, the second time after `dir` has been removed, so it must cope with a
  // parent that already exists.
  std::function<void(const fs::path& dir, testsupport::FaultyFileSystem& files)> block;
  std::function<void(const fs::path& dir, testsupport::FaultyFileSystem& files)> unblock;
  friend void PrintTo(const BlockedDirectoryCase& c, std::ostream* os) { *os << c.name; }
};

class BlockedDirectoryTest : public StoreRecoveryTest, public ::testing::WithParamInterface<BlockedDirectoryCase> {};

TEST_P(BlockedDirectoryTest, KeepsValuesLogsOnceAndSavesEverythingLater) {
  const BlockedDirectoryCase& c = GetParam();
  // Two levels deep, so that a case can block either the data directory or its parent.
  const fs::path dir = tmp.path() / "blocker" / "data";
  c.block(dir, files);

  auto store = std::make_unique<SqlitePreferenceStore>(dir, log, files);
  EXPECT_TRUE(log.errors.empty()) << "reading alone must not fail";
  store->setInt("a", 1);
  store->setString("b", "two");
  // Five failing flushes in a row must add one error line, not five.
  for (int frame = 0; frame < 5; ++frame) {
    store->setInt("frame", frame);
    store->flush();
  }
  EXPECT_EQ(store->getInt("frame"), 4);
  EXPECT_TRUE(store->hasPendingChanges());
  ASSERT_EQ(log.errors.size(), 1u);
  EXPECT_NE(log.errors[0].find(dir.string()), std::string::npos) << log.errors[0];

  c.unblock(dir, files);
  // No value is set after unblocking: the changes of the failed flushes are still pending and go
  // out now.
  store->flush();
  EXPECT_FALSE(store->hasPendingChanges());
  EXPECT_EQ(log.errors.size(), 1u);
  {
    RecordingLog otherLog;
    SqlitePreferenceStore reopened(dir, otherLog);
    EXPECT_EQ(reopened.getInt("a"), 1);
    EXPECT_EQ(reopened.getString("b"), "two");
    EXPECT_EQ(reopened.getInt("frame"), 4);
  }

  // A new failure after a success is reported again, once.
  fs::remove_all(dir);
  // The directory and its saved file are gone by now, so "a" can come back later only from the
  // store's memory.
  c.block(dir, files);
  store->setInt("c", 3);
  store->flush();
  store->flush();
  EXPECT_EQ(log.errors.size(), 2u);
  // Must precede the reset, since the destructor makes the save that the reopened store reads.
  c.unblock(dir, files);
  store.reset();
  SqlitePreferenceStore reopened(dir, log);
  EXPECT_EQ(reopened.getInt("a"), 1);
  EXPECT_EQ(reopened.getInt("c"), 3);
  EXPECT_EQ(log.errors.size(), 2u);
}

TEST_F(StoreRecoveryTest, AStoreInAReadOnlyDirectoryIsReadAndSavedOnceWritable) {
  open()->setInt("k", 1);
  makeReadOnly(files, dataDir());
  auto store = open();
  EXPECT_EQ(store->getInt("k"), 1);
  // With nothing pending, a flush does not report the read-only directory; the error comes only
  // after a value changes.
  store->flush();
  EXPECT_TRUE(log.errors.empty());
  store->setInt("k", 2);
  store->flush();
  store->flush();
  EXPECT_EQ(log.errors.size(), 1u);
  files.heal();
  store->flush();
  EXPECT_FALSE(store->hasPendingChanges());
  store.reset();
  EXPECT_EQ(open()->getInt("k"), 2);
  EXPECT_EQ(log.errors.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, BlockedDirectoryTest,
    ::testing::Values(
        BlockedDirectoryCase{"RegularFileInItsPlace",
                             [](const fs::path& d, auto&) {
                               fs::create_directories(d.parent_path());
                               writeBytes(d, "a file, not a directory");
                             },
                             [](const fs::path& d, auto&) {
                               fs::remove(d);
                               fs::create_directory(d);
                             }},
        BlockedDirectoryCase{"RegularFileAsParent",
                             [](const fs::path& d, auto&) {
                               // On the second run the parent is a real directory, which has to go
                               // before a regular file can take its name.
                               fs::remove_all(d.parent_path());
                               writeBytes(d.parent_path(), "a file, not a directory");
                             },
                             [](const fs::path& d, auto&) {
                               fs::remove(d.parent_path());
                               fs::create_directories(d);
                             }},
        BlockedDirectoryCase{"ReadOnlyDirectory",
                             [](const fs::path& d, testsupport::FaultyFileSystem& files) {
                               // Created before the fault is set, so what the store meets is an
                               // existing, empty directory that refuses new files.
                               fs::create_directories(d);
                               makeReadOnly(files, d);
                             },
                             [](const fs::path&, testsupport::FaultyFileSystem& files) { files.heal(); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine::prefs_test
