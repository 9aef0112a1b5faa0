#include "engine/prefs/preference_store.h"

#include <fmt/format.h>

#include "engine/prefs/move_aside.h"
#include "engine/prefs/prefs_database.h"

namespace engine {
namespace {

constexpr const char* kFileName = "prefs.sqlite3";

bool pathExists(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(p, ec));
}

}  // namespace

SqlitePreferenceStore::SqlitePreferenceStore(std::filesystem::path dataDir, host::Log& log, FileSystem& fs)
    : dataDir_(std::move(dataDir)), log_(log), fs_(fs) {
  readExistingFile();
}

SqlitePreferenceStore::~SqlitePreferenceStore() { flush(); }

std::filesystem::path SqlitePreferenceStore::file() const { return dataDir_ / kFileName; }

int32_t SqlitePreferenceStore::getInt(std::string_view key, int32_t fallback) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  const auto* value = std::get_if<int32_t>(&it->second);
  return value ? *value : fallback;
}

float SqlitePreferenceStore::getFloat(std::string_view key, float fallback) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  const auto* value = std::get_if<float>(&it->second);
  return value ? *value : fallback;
}

std::string SqlitePreferenceStore::getString(std::string_view key, std::string_view fallback) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return std::string(fallback);
  const auto* value = std::get_if<std::string>(&it->second);
  return value ? *value : std::string(fallback);
}

bool SqlitePreferenceStore::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

const PrefValue* SqlitePreferenceStore::find(std::string_view key) const {
  const auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

void SqlitePreferenceStore::setInt(std::string_view key, int32_t value) { set(key, value); }
void SqlitePreferenceStore::setFloat(std::string_view key, float value) { set(key, value); }
void SqlitePreferenceStore::setString(std::string_view key, std::string_view value) {
  set(key, std::string(value));
}

void SqlitePreferenceStore::set(std::string_view key, PrefValue value) {
  auto it = values_.find(key);
  // Scripts often write the same value every frame; that costs no transaction.
  if (it != values_.end() && samePrefValue(it->second, value)) return;
  if (it == values_.end())
    values_.emplace(std::string(key), value);
  else
    it->second = value;
  pending_.keys.insert_or_assign(std::string(key), std::move(value));
}

void SqlitePreferenceStore::deleteKey(std::string_view key) {
  const auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  pending_.keys.insert_or_assign(std::string(key), std::nullopt);
}

void SqlitePreferenceStore::deleteAll() {
  // Nothing held and no file: there is nothing to delete, and no reason to
  // create the directory.
  if (values_.empty() && pending_.empty() && !pathExists(file())) return;
  values_.clear();
  pending_.keys.clear();
  pending_.clearAll = true;
}

std::vector<SqlitePreferenceStore::Entry> SqlitePreferenceStore::entries() const {
  std::vector<Entry> out;
  out.reserve(values_.size());
  for (const auto& [key, value] : values_) out.push_back({key, value});
  return out;
}

void SqlitePreferenceStore::readExistingFile() {
  if (!pathExists(file())) return;
  auto db = std::make_unique<PrefsDatabase>(fs_);
  auto problem = db->open(file(), /*create=*/false);
  if (!problem) problem = db->load(values_);
  if (!problem) {
    db_ = std::move(db);
    return;
  }
  db.reset();
  values_.clear();
  if (!problem->corrupt) {
    // Left in place: a later flush writes its changes on top of what it holds.
    log_.error(fmt::format("prefs: cannot read {}: {}; starting without its values", file().string(),
                           problem->reason));
    return;
  }
  if (setAside(*problem)) {
    pending_.clearAll = true;
    flush();
  }
}

void SqlitePreferenceStore::flush() {
  if (pending_.empty()) return;
  // A file removed or replaced behind our back would swallow the writes.
  if (db_ && !pathExists(file())) db_.reset();
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!db_ && !openForWriting()) return;
    const auto problem = db_->write(pending_);
    if (!problem) {
      pending_.clear();
      saveFailing_ = false;
      return;
    }
    db_.reset();
    // Damage found while writing: reopening checks the file and sets it aside.
    if (!problem->corrupt || attempt == 1) {
      reportSaveFailure(fmt::format("{}: {}", kFileName, problem->reason));
      return;
    }
  }
}

bool SqlitePreferenceStore::openForWriting() {
  if (!dataDir_.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(dataDir_, ec);
    if (ec) {
      reportSaveFailure("cannot create it: " + ec.message());
      return false;
    }
  }
  auto db = std::make_unique<PrefsDatabase>(fs_);
  auto problem = db->open(file(), /*create=*/true);
  if (problem && problem->corrupt) {
    db.reset();
    if (!setAside(*problem)) return false;
    db = std::make_unique<PrefsDatabase>(fs_);
    problem = db->open(file(), /*create=*/true);
  }
  if (problem) {
    reportSaveFailure(fmt::format("{}: {}", kFileName, problem->reason));
    return false;
  }
  if (db->fresh()) {
    // A new file holds nothing yet: write everything, not just the changes.
    pending_.clear();
    pending_.clearAll = true;
    for (const auto& [key, value] : values_) pending_.keys.emplace(key, value);
  }
  db_ = std::move(db);
  return true;
}

bool SqlitePreferenceStore::setAside(const PrefsDatabaseError& problem) {
  std::error_code ec;
  const std::filesystem::path moved = moveAside(file(), ec, fs_);
  if (ec) {
    reportSaveFailure(fmt::format("{} is unusable ({}) and cannot be moved aside: {}", kFileName, problem.reason,
                                  ec.message()));
    return false;
  }
  log_.error(fmt::format("prefs: store file {} is unusable ({}); moved it to {} and started a fresh store file",
                         file().string(), problem.reason, moved.string()));
  return true;
}

void SqlitePreferenceStore::reportSaveFailure(const std::string& reason) {
  if (!saveFailing_)
    log_.error(fmt::format("prefs: cannot save preferences in directory {}: {}; keeping them in memory and "
                           "trying again at every flush",
                           dataDir_.string(), reason));
  saveFailing_ = true;
}

}  // namespace engine
