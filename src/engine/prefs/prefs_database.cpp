#include "engine/prefs/prefs_database.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <bit>
#include <cstring>
#include <fstream>
#include <limits>
#include <system_error>

#include "engine/prefs/sqlite_seam.h"
#include "engine/prefs/value_text.h"

namespace engine {
namespace {

// Long enough to wait out another process (the `prefs` command, a second
// run) committing, short enough not to freeze a frame for long.
constexpr int kBusyTimeoutMs = 2000;
constexpr int kLayoutVersion = 1;

constexpr const char* kCreateTable =
    "CREATE TABLE prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type TEXT NOT NULL CHECK (type IN ('int', 'float', 'string')),"
    " value NOT NULL)";
// As PRAGMA table_info describes kCreateTable.
constexpr std::string_view kExpectedColumns = "key TEXT primary key, type TEXT, value";

class Statement {
 public:
  Statement(sqlite3* db, std::string_view sql) {
    rc_ = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr);
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { sqlite3_finalize(stmt_); }

  int prepareResult() const { return rc_; }
  sqlite3_stmt* get() const { return stmt_; }
  int step() { return sqlite3_step(stmt_); }
  void bindText(int index, std::string_view text) {
    sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  }
  std::string columnText(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    const int bytes = sqlite3_column_bytes(stmt_, column);
    return text ? std::string(text, static_cast<size_t>(bytes)) : std::string();
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_ = SQLITE_OK;
};

bool isCorruption(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

PrefsDatabaseError corruptFile(std::string reason) { return {true, std::move(reason)}; }

// Checked before SQLite sees the file: on a file that is not a database it
// would still treat a "-journal" beside it as a hot journal and delete it.
bool lacksDatabaseHeader(const std::filesystem::path& file) {
  static constexpr char kMagic[] = "SQLite format 3";  // with its '\0', 16 bytes
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;  // unreadable: let SQLite report why
  char head[sizeof kMagic] = {};
  in.read(head, sizeof head);
  const auto got = in.gcount();
  return got != 0 && (got != sizeof head || std::memcmp(head, kMagic, sizeof head) != 0);
}

// One value of a row, checked against its type column.
std::optional<PrefValue> rowValue(const Statement& row, std::string_view type) {
  sqlite3_stmt* s = row.get();
  const int storage = sqlite3_column_type(s, 2);
  if (type == "int" && storage == SQLITE_INTEGER) {
    const sqlite3_int64 v = sqlite3_column_int64(s, 2);
    if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
      return PrefValue(static_cast<int32_t>(v));
  } else if (type == "float" && storage == SQLITE_INTEGER) {
    const sqlite3_int64 bits = sqlite3_column_int64(s, 2);
    if (bits >= 0 && bits <= std::numeric_limits<uint32_t>::max())
      return PrefValue(std::bit_cast<float>(static_cast<uint32_t>(bits)));
  } else if (type == "string" && storage == SQLITE_TEXT) {
    return PrefValue(row.columnText(2));
  }
  return std::nullopt;
}

}  // namespace

PrefsDatabase::~PrefsDatabase() { sqlite3_close_v2(db_); }

PrefsDatabaseError PrefsDatabase::failure(int rc, std::string_view doing) const {
  std::string reason = fmt::format("{}: {}", doing, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
  if (const int sys = db_ ? sqlite3_system_errno(db_) : 0; sys != 0 && !isCorruption(rc))
    reason += fmt::format(" ({})", std::error_code(sys, std::generic_category()).message());
  return {isCorruption(rc), std::move(reason)};
}

std::optional<PrefsDatabaseError> PrefsDatabase::open(const std::filesystem::path& file, bool create) {
  sqlite3_close_v2(db_);
  db_ = nullptr;
  fresh_ = false;
  journalModeSet_ = false;

  std::error_code ec;
  const auto status = std::filesystem::status(file, ec);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
    return corruptFile("it is not a regular file");
  if (std::filesystem::exists(status) && lacksDatabaseHeader(file)) return corruptFile("it is not an SQLite database");

  const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
  if (const int rc = sqlite3_open_v2(file.c_str(), &db_, flags, sqliteVfsFor(fs_)); rc != SQLITE_OK) {
    auto error = failure(rc, "cannot open");
    sqlite3_close_v2(db_);
    db_ = nullptr;
    return error;
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);

  {
    Statement check(db_, "PRAGMA quick_check");
    if (check.prepareResult() != SQLITE_OK) return failure(check.prepareResult(), "cannot check");
    std::string firstProblem;
    int rc;
    while ((rc = check.step()) == SQLITE_ROW)
      if (firstProblem.empty()) firstProblem = check.columnText(0);
    if (rc != SQLITE_DONE) return failure(rc, "cannot check");
    if (firstProblem != "ok") return corruptFile(fmt::format("it fails the integrity check: {}", firstProblem));
  }
  if (auto error = checkLayout()) return error;
  if (const int rc = sqlite3_exec(db_, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr); rc != SQLITE_OK)
    return failure(rc, "cannot configure");
  return std::nullopt;
}

std::optional<PrefsDatabaseError> PrefsDatabase::checkLayout() {
  auto single = [&](const char* sql, sqlite3_int64& out) -> std::optional<PrefsDatabaseError> {
    Statement s(db_, sql);
    if (s.prepareResult() != SQLITE_OK) return failure(s.prepareResult(), "cannot read the layout");
    const int rc = s.step();
    if (rc != SQLITE_ROW) return failure(rc, "cannot read the layout");
    out = sqlite3_column_int64(s.get(), 0);
    return std::nullopt;
  };
  sqlite3_int64 objects = 0;
  sqlite3_int64 version = 0;
  if (auto error = single("SELECT count(*) FROM sqlite_schema", objects)) return error;
  if (auto error = single("PRAGMA user_version", version)) return error;
  if (objects == 0 && version == 0) {
    fresh_ = true;
    return std::nullopt;
  }
  if (version != kLayoutVersion)
    return corruptFile(fmt::format("it has layout version {}, expected {}", version, kLayoutVersion));

  Statement info(db_, "PRAGMA table_info(prefs)");
  if (info.prepareResult() != SQLITE_OK) return failure(info.prepareResult(), "cannot read the layout");
  std::string columns;
  int rc;
  while ((rc = info.step()) == SQLITE_ROW) {
    if (!columns.empty()) columns += ", ";
    columns += info.columnText(1);
    if (const std::string type = info.columnText(2); !type.empty()) columns += " " + type;
    if (sqlite3_column_int(info.get(), 5) != 0) columns += " primary key";
  }
  if (rc != SQLITE_DONE) return failure(rc, "cannot read the layout");
  if (columns.empty()) return corruptFile("it has no table 'prefs'");
  if (columns != kExpectedColumns)
    return corruptFile(fmt::format("table 'prefs' has columns ({}), expected ({})", columns, kExpectedColumns));
  return std::nullopt;
}

std::optional<PrefsDatabaseError> PrefsDatabase::load(std::map<std::string, PrefValue, std::less<>>& values) {
  values.clear();
  if (fresh_) return std::nullopt;
  Statement rows(db_, "SELECT key, type, value FROM prefs");
  if (rows.prepareResult() != SQLITE_OK) return failure(rows.prepareResult(), "cannot read");
  int rc;
  while ((rc = rows.step()) == SQLITE_ROW) {
    if (sqlite3_column_type(rows.get(), 0) != SQLITE_TEXT) {
      values.clear();
      return corruptFile("a row of table 'prefs' has a key that is not text");
    }
    std::string key = rows.columnText(0);
    const std::string type = rows.columnText(1);
    auto value = rowValue(rows, type);
    if (!value) {
      values.clear();
      return corruptFile(fmt::format("the row for key {} has a value that does not fit its type {}",
                                     quoteText(key), quoteText(type)));
    }
    values.insert_or_assign(std::move(key), std::move(*value));
  }
  if (rc != SQLITE_DONE) {
    values.clear();
    return failure(rc, "cannot read");
  }
  return std::nullopt;
}

std::optional<PrefsDatabaseError> PrefsDatabase::write(const PendingChanges& changes) {
  auto exec = [&](const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); };

  if (!journalModeSet_) {
    Statement mode(db_, "PRAGMA journal_mode = DELETE");
    const int rc = mode.prepareResult() == SQLITE_OK ? mode.step() : mode.prepareResult();
    if (rc != SQLITE_ROW) return failure(rc, "cannot set the journal mode");
    if (mode.columnText(0) != "delete") return PrefsDatabaseError{false, "cannot leave journal mode " + mode.columnText(0)};
    journalModeSet_ = true;
  }

  if (const int rc = exec("BEGIN IMMEDIATE"); rc != SQLITE_OK) return failure(rc, "cannot start writing");
  auto abandon = [&](int rc, std::string_view doing) {
    auto error = failure(rc, doing);
    if (!sqlite3_get_autocommit(db_)) exec("ROLLBACK");
    return error;
  };

  if (fresh_) {
    if (const int rc = exec(kCreateTable); rc != SQLITE_OK) return abandon(rc, "cannot create the table");
    if (const int rc = exec("PRAGMA user_version = 1"); rc != SQLITE_OK) return abandon(rc, "cannot create the table");
  }
  if (changes.clearAll)
    if (const int rc = exec("DELETE FROM prefs"); rc != SQLITE_OK) return abandon(rc, "cannot write");

  Statement upsert(db_,
                   "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
                   "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value");
  Statement remove(db_, "DELETE FROM prefs WHERE key = ?1");
  if (upsert.prepareResult() != SQLITE_OK) return abandon(upsert.prepareResult(), "cannot write");
  if (remove.prepareResult() != SQLITE_OK) return abandon(remove.prepareResult(), "cannot write");

  for (const auto& [key, value] : changes.keys) {
    Statement& s = value ? upsert : remove;
    sqlite3_reset(s.get());
    s.bindText(1, key);
    if (value) {
      const std::string_view type = prefTypeName(*value);
      s.bindText(2, type);
      if (const auto* i = std::get_if<int32_t>(&*value))
        sqlite3_bind_int64(s.get(), 3, *i);
      else if (const auto* f = std::get_if<float>(&*value))
        sqlite3_bind_int64(s.get(), 3, std::bit_cast<uint32_t>(*f));
      else
        s.bindText(3, std::get<std::string>(*value));
    }
    if (const int rc = s.step(); rc != SQLITE_DONE) return abandon(rc, "cannot write");
  }

  if (const int rc = exec("COMMIT"); rc != SQLITE_OK) return abandon(rc, "cannot commit");
  fresh_ = false;
  return std::nullopt;
}

}  // namespace engine
