#include "engine/prefs/sqlite_seam.h"

#include <sqlite3.h>

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace engine {
namespace {

// One registered VFS: SQLite's default one, with `fs` shown every change.
struct SeamVfs {
  sqlite3_vfs vfs{};
  sqlite3_vfs* real = nullptr;
  FileSystem* fs = nullptr;
  std::string name;
};

// An open file: our methods, then the real VFS's file right after.
struct SeamFile {
  sqlite3_file base;
  SeamVfs* owner;
  std::string* path;
  sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

SeamFile* seam(sqlite3_file* f) { return reinterpret_cast<SeamFile*>(f); }
SeamVfs* seamVfs(sqlite3_vfs* v) { return static_cast<SeamVfs*>(v->pAppData); }

int refused(int admitted, int ioError) {
  return admitted == ENOSPC ? SQLITE_FULL : ioError;
}

int xClose(sqlite3_file* f) {
  SeamFile* s = seam(f);
  const int rc = s->real()->pMethods ? s->real()->pMethods->xClose(s->real()) : SQLITE_OK;
  delete s->path;
  return rc;
}
int xRead(sqlite3_file* f, void* buf, int n, sqlite3_int64 at) {
  return seam(f)->real()->pMethods->xRead(seam(f)->real(), buf, n, at);
}
int xWrite(sqlite3_file* f, const void* buf, int n, sqlite3_int64 at) {
  SeamFile* s = seam(f);
  FileCall call{FileCall::Kind::Write, *s->path};
  call.offset = at;
  call.size = static_cast<size_t>(n);
  if (const int error = s->owner->fs->admit(call)) return refused(error, SQLITE_IOERR_WRITE);
  return s->real()->pMethods->xWrite(s->real(), buf, n, at);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
  SeamFile* s = seam(f);
  FileCall call{FileCall::Kind::Truncate, *s->path};
  call.offset = size;
  if (const int error = s->owner->fs->admit(call)) return refused(error, SQLITE_IOERR_TRUNCATE);
  return s->real()->pMethods->xTruncate(s->real(), size);
}
int xSync(sqlite3_file* f, int flags) {
  SeamFile* s = seam(f);
  if (const int error = s->owner->fs->admit({FileCall::Kind::Sync, *s->path})) return refused(error, SQLITE_IOERR_FSYNC);
  return s->real()->pMethods->xSync(s->real(), flags);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size) {
  return seam(f)->real()->pMethods->xFileSize(seam(f)->real(), size);
}
int xLock(sqlite3_file* f, int level) { return seam(f)->real()->pMethods->xLock(seam(f)->real(), level); }
int xUnlock(sqlite3_file* f, int level) { return seam(f)->real()->pMethods->xUnlock(seam(f)->real(), level); }
int xCheckReservedLock(sqlite3_file* f, int* out) {
  return seam(f)->real()->pMethods->xCheckReservedLock(seam(f)->real(), out);
}
int xFileControl(sqlite3_file* f, int op, void* arg) {
  return seam(f)->real()->pMethods->xFileControl(seam(f)->real(), op, arg);
}
int xSectorSize(sqlite3_file* f) { return seam(f)->real()->pMethods->xSectorSize(seam(f)->real()); }
int xDeviceCharacteristics(sqlite3_file* f) {
  return seam(f)->real()->pMethods->xDeviceCharacteristics(seam(f)->real());
}
int xShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
  return seam(f)->real()->pMethods->xShmMap(seam(f)->real(), region, size, extend, out);
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return seam(f)->real()->pMethods->xShmLock(seam(f)->real(), offset, n, flags);
}
void xShmBarrier(sqlite3_file* f) { seam(f)->real()->pMethods->xShmBarrier(seam(f)->real()); }
int xShmUnmap(sqlite3_file* f, int deleteFlag) {
  return seam(f)->real()->pMethods->xShmUnmap(seam(f)->real(), deleteFlag);
}
int xFetch(sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
  return seam(f)->real()->pMethods->xFetch(seam(f)->real(), at, n, out);
}
int xUnfetch(sqlite3_file* f, sqlite3_int64 at, void* p) {
  return seam(f)->real()->pMethods->xUnfetch(seam(f)->real(), at, p);
}

const sqlite3_io_methods kMethods = {
    3,         xClose,   xRead,   xWrite,   xTruncate,   xSync,        xFileSize, xLock,   xUnlock,
    xCheckReservedLock,  xFileControl,      xSectorSize, xDeviceCharacteristics,  xShmMap, xShmLock,
    xShmBarrier,         xShmUnmap,         xFetch,      xUnfetch};

int vOpen(sqlite3_vfs* v, const char* name, sqlite3_file* f, int flags, int* outFlags) {
  SeamVfs* owner = seamVfs(v);
  SeamFile* s = seam(f);
  s->base.pMethods = nullptr;
  const std::string path = name ? name : "";
  if (name) {
    FileCall call{FileCall::Kind::Open, path};
    call.create = (flags & SQLITE_OPEN_CREATE) != 0;
    if (const int error = owner->fs->admit(call)) return refused(error, SQLITE_CANTOPEN);
  }
  s->real()->pMethods = nullptr;
  const int rc = owner->real->xOpen(owner->real, name, s->real(), flags, outFlags);
  if (rc != SQLITE_OK) return rc;
  s->owner = owner;
  s->path = new std::string(path);
  s->base.pMethods = &kMethods;
  return SQLITE_OK;
}
int vDelete(sqlite3_vfs* v, const char* name, int syncDir) {
  SeamVfs* owner = seamVfs(v);
  if (const int error = owner->fs->admit({FileCall::Kind::Remove, name})) return refused(error, SQLITE_IOERR_DELETE);
  return owner->real->xDelete(owner->real, name, syncDir);
}
int vAccess(sqlite3_vfs* v, const char* name, int flags, int* out) {
  return seamVfs(v)->real->xAccess(seamVfs(v)->real, name, flags, out);
}
int vFullPathname(sqlite3_vfs* v, const char* name, int n, char* out) {
  return seamVfs(v)->real->xFullPathname(seamVfs(v)->real, name, n, out);
}
void* vDlOpen(sqlite3_vfs* v, const char* name) { return seamVfs(v)->real->xDlOpen(seamVfs(v)->real, name); }
void vDlError(sqlite3_vfs* v, int n, char* out) { seamVfs(v)->real->xDlError(seamVfs(v)->real, n, out); }
void (*vDlSym(sqlite3_vfs* v, void* lib, const char* sym))(void) {
  return seamVfs(v)->real->xDlSym(seamVfs(v)->real, lib, sym);
}
void vDlClose(sqlite3_vfs* v, void* lib) { seamVfs(v)->real->xDlClose(seamVfs(v)->real, lib); }
int vRandomness(sqlite3_vfs* v, int n, char* out) { return seamVfs(v)->real->xRandomness(seamVfs(v)->real, n, out); }
int vSleep(sqlite3_vfs* v, int us) { return seamVfs(v)->real->xSleep(seamVfs(v)->real, us); }
int vCurrentTime(sqlite3_vfs* v, double* out) { return seamVfs(v)->real->xCurrentTime(seamVfs(v)->real, out); }
int vGetLastError(sqlite3_vfs* v, int n, char* out) {
  return seamVfs(v)->real->xGetLastError(seamVfs(v)->real, n, out);
}
int vCurrentTimeInt64(sqlite3_vfs* v, sqlite3_int64* out) {
  return seamVfs(v)->real->xCurrentTimeInt64(seamVfs(v)->real, out);
}

}  // namespace

const char* sqliteVfsFor(FileSystem& fs) {
  if (&fs == &systemFileSystem()) return nullptr;
  // One VFS per file system address, kept for the life of the process: a
  // connection only calls it while its file system is alive, and a later
  // file system at the same address is the one the VFS then serves.
  static std::mutex mutex;
  static std::map<FileSystem*, std::unique_ptr<SeamVfs>> registered;
  const std::lock_guard lock(mutex);
  auto& entry = registered[&fs];
  if (!entry) {
    auto made = std::make_unique<SeamVfs>();
    made->real = sqlite3_vfs_find(nullptr);
    made->fs = &fs;
    made->name = "ew-seam-" + std::to_string(registered.size());
    sqlite3_vfs& v = made->vfs;
    v.iVersion = 2;
    v.szOsFile = static_cast<int>(sizeof(SeamFile)) + made->real->szOsFile;
    v.mxPathname = made->real->mxPathname;
    v.zName = made->name.c_str();
    v.pAppData = made.get();
    v.xOpen = vOpen;
    v.xDelete = vDelete;
    v.xAccess = vAccess;
    v.xFullPathname = vFullPathname;
    v.xDlOpen = vDlOpen;
    v.xDlError = vDlError;
    v.xDlSym = vDlSym;
    v.xDlClose = vDlClose;
    v.xRandomness = vRandomness;
    v.xSleep = vSleep;
    v.xCurrentTime = vCurrentTime;
    v.xGetLastError = vGetLastError;
    v.xCurrentTimeInt64 = vCurrentTimeInt64;
    if (sqlite3_vfs_register(&v, 0) != SQLITE_OK) return nullptr;
    entry = std::move(made);
  }
  return entry->name.c_str();
}

}  // namespace engine
