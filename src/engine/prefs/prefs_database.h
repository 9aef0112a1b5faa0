#pragma once
// The SQLite file behind the preference store: one connection, checked when
// opened, read whole, written one transaction per call.
//
// File layout: table `prefs(key TEXT PRIMARY KEY, type TEXT, value)` with
// PRAGMA user_version = 1. `type` is 'int', 'float' or 'string'; `value` is
// an INTEGER for int, the float's IEEE-754 bits as an unsigned 32-bit
// INTEGER for float (so NaN payloads and -0.0 survive exactly), TEXT for
// string. The rollback journal with synchronous=FULL keeps every commit
// atomic and durable, and lets an existing store be read from a directory
// that cannot be written.
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "engine/io/file_system.h"
#include "engine/prefs/pref_value.h"

struct sqlite3;

namespace engine {

struct PrefsDatabaseError {
  // True when the file itself is unusable (not a database, damaged, wrong
  // layout, bad rows): it must be set aside. Otherwise the failure may pass
  // (permissions, locks, full disk) and the call can be tried again.
  bool corrupt = false;
  std::string reason;
};

class PrefsDatabase {
 public:
  // The file is changed through `fs`.
  explicit PrefsDatabase(FileSystem& fs = systemFileSystem()) : fs_(fs) {}
  PrefsDatabase(const PrefsDatabase&) = delete;
  PrefsDatabase& operator=(const PrefsDatabase&) = delete;
  ~PrefsDatabase();

  // Opens and checks the file; with `create` a missing file is created. A
  // file without any table (new or zero bytes) is accepted as fresh: its
  // table is created by the first write.
  std::optional<PrefsDatabaseError> open(const std::filesystem::path& file, bool create);
  bool fresh() const { return fresh_; }

  // Reads every row into `values` (replacing its contents).
  std::optional<PrefsDatabaseError> load(std::map<std::string, PrefValue, std::less<>>& values);

  // Applies `changes` in one transaction; on failure nothing is applied.
  std::optional<PrefsDatabaseError> write(const PendingChanges& changes);

 private:
  PrefsDatabaseError failure(int rc, std::string_view doing) const;
  std::optional<PrefsDatabaseError> checkLayout();

  FileSystem& fs_;
  sqlite3* db_ = nullptr;
  bool fresh_ = false;
  bool journalModeSet_ = false;
};

}  // namespace engine
