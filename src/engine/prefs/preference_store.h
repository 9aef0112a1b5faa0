#pragma once
// The engine's persistent preference store: every value lives in memory, and
// flush() makes the writes since the last flush durable in one SQLite
// transaction (see prefs_database.h for the file layout).
//
// Failures never stop the game; each is one error line on the log:
// - A store file that is not a usable store is renamed to
//   "prefs.sqlite3.corrupt-<UTC time>" (never deleted) and the run goes on
//   with an empty store, saved to a fresh file.
// - When the data directory cannot be created or written, the values stay in
//   memory and every flush tries again; nothing is lost. The error line is
//   written when saving starts to fail, not again while it keeps failing, and
//   again only after a save has succeeded and a later one fails.
// - A file that cannot be read for another reason (permissions, a lock held
//   too long) is left in place: the run starts without its values, and later
//   flushes write their changes into it.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/io/file_system.h"
#include "engine/prefs/pref_value.h"
#include "host/services.h"

namespace engine {

class PrefsDatabase;
struct PrefsDatabaseError;

class SqlitePreferenceStore : public host::PreferenceStore {
 public:
  // Reads dataDir / "prefs.sqlite3" if it exists. The directory and the file
  // are created only when something is first written. The file is changed
  // through `fs`.
  SqlitePreferenceStore(std::filesystem::path dataDir, host::Log& log, FileSystem& fs = systemFileSystem());
  SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
  SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;
  ~SqlitePreferenceStore() override;  // flushes

  int32_t getInt(std::string_view key, int32_t fallback = 0) const override;
  float getFloat(std::string_view key, float fallback = 0.0f) const override;
  std::string getString(std::string_view key, std::string_view fallback = {}) const override;
  bool hasKey(std::string_view key) const override;
  // The value the key holds, or null; valid until the next write.
  const PrefValue* find(std::string_view key) const;
  void setInt(std::string_view key, int32_t value) override;
  void setFloat(std::string_view key, float value) override;
  void setString(std::string_view key, std::string_view value) override;
  void deleteAll() override;
  void deleteKey(std::string_view key);

  // Makes every write since the last successful flush durable in one
  // transaction; does nothing at all when there is none.
  void flush();
  // True while some writes are not yet durable (a flush failed).
  bool hasPendingChanges() const { return !pending_.empty(); }

  struct Entry {
    std::string key;
    PrefValue value;
  };
  std::vector<Entry> entries() const;  // sorted by key (byte order)
  std::filesystem::path file() const;

 private:
  void set(std::string_view key, PrefValue value);
  void readExistingFile();
  bool openForWriting();
  bool setAside(const PrefsDatabaseError& problem);
  void reportSaveFailure(const std::string& line);

  std::filesystem::path dataDir_;
  host::Log& log_;
  FileSystem& fs_;
  std::map<std::string, PrefValue, std::less<>> values_;
  PendingChanges pending_;
  std::unique_ptr<PrefsDatabase> db_;
  bool saveFailing_ = false;
};

}  // namespace engine
