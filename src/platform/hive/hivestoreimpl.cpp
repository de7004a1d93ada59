/*
 * Holds the three disk hives, the in-memory dynamic-data hive and the handle table behind the
 * registry calls. Each call starts with BeginCall, which bumps call_. EnsureHive then reads a hive
 * file again at most once per call, and only when it changed on disk, bumping that slot's
 * generation, and Locate finds a handle's node again whenever the generation moved. A change takes
 * the folder lock in BeginWrite, which is refused while a Wine server runs, and is checked by
 * CheckWritable. Commit writes the whole hive. A transaction holds the lock across calls, and
 * CommitTransaction prepares every changed file before replacing any of them.
 */
#include "platform/hive/hivestoreimpl.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <array>
#include <cstring>
#include <filesystem>

#include "platform/codepage.h"
#include "platform/hive/hivetext.h"

namespace hv::hive {
namespace {

// Limit on chained symbolic links. Beyond it, FollowLink fails with ERROR_FILE_NOT_FOUND, which
// also ends a link loop.
constexpr int kMaxLinkDepth = 16;

struct THiveFileInfo {
  const char* file;
  const char* place;  // as the ";;" header line of Wine's file names it
};
constexpr THiveFileInfo kHiveFiles[] = {
    {"system.reg", "REGISTRY\\\\Machine"},
    {"user.reg", "REGISTRY\\\\User\\\\S-1-5-21-0-0-0-1000"},
    {"userdef.reg", "REGISTRY\\\\User\\\\.Default"},
};

}  // namespace

THiveStoreImpl::THiveStoreImpl(std::string folder)
    : folder_(std::move(folder)),
      lockPath_(folder_ + "/.hivetrimmer.lock"),
      readOnly_(folder_ + "/" + kReadOnlyListName) {
  // Only the three disk hives get a watched file. Dynamic data has only an empty document in
  // memory, and EnsureHive, BeginWrite, CheckWritable and Commit all return early for it.
  for (int h = 0; h < kDynData; ++h) slots_[h].file = std::make_unique<TWatchedFile>(HivePath(h));
  slots_[kDynData].doc = NewHiveDocument("", "");
  usersTime_ = FileTimeNow();
  // The predefined roots are handles like any other that never close.
  for (RegHandle root : {kHKEY_CLASSES_ROOT, kHKEY_CURRENT_USER, kHKEY_LOCAL_MACHINE, kHKEY_USERS,
                         kHKEY_CURRENT_CONFIG, kHKEY_DYN_DATA}) {
    THandle h;
    // Each predefined root handle uses its own value and has every right; writes are still checked
    // per key by CheckWritable.
    PredefinedKey(root, &h.key);
    h.access = kKEY_ALL_ACCESS;
    h.root = true;
    handles_[root] = std::move(h);
  }
}

// Valid only for the three disk hives that index kHiveFiles.
std::string THiveStoreImpl::HivePath(int hive) const { return folder_ + "/" + kHiveFiles[hive].file; }

THiveDocument THiveStoreImpl::NewHive(int hive) const {
  THiveDocument doc = NewHiveDocument(kHiveFiles[hive].place, newArch_);
  if (hive == kMachine) {
    // The keys behind HKEY_CLASSES_ROOT and HKEY_CURRENT_CONFIG, which
    // always exist on Windows.
    const uint64_t now = FileTimeNow();
    doc.root->AddSubkey(u"Software", now)->AddSubkey(u"Classes", now);
    doc.root->AddSubkey(u"System", now)
        ->AddSubkey(u"CurrentControlSet", now)
        ->AddSubkey(u"Hardware Profiles", now)
        ->AddSubkey(u"Current", now);
  }
  return doc;
}

bool THiveStoreImpl::Open(std::string* error) {
  std::error_code ec;
  // The error code serves only the message; stat decides whether the folder exists.
  std::filesystem::create_directories(folder_, ec);
  struct stat st {};
  if (::stat(folder_.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    *error = "cannot create the registry folder " + folder_ + ": " +
             (ec ? ec.message() : std::string(std::strerror(errno ? errno : ENOTDIR)));
    return false;
  }
  BeginCall();
  // exists records which files were really on disk, because EnsureHive fills a missing one with a
  // new hive in memory.
  std::array<bool, kDynData> exists{};
  for (int h = 0; h < kDynData; ++h) {
    if (EnsureHive(h) != kERROR_SUCCESS) {
      *error = lastError_;
      return false;
    }
    exists[h] = std::filesystem::exists(HivePath(h), ec);
  }
  // New hives take the architecture of the others: Wine refuses a prefix
  // whose files disagree.
  for (int h = 0; h < kDynData; ++h) {
    // The first existing hive with an architecture sets newArch_. The missing hives are made again
    // below, because EnsureHive built them before the architecture was known.
    const std::string arch = exists[h] ? HiveArch(slots_[h].doc) : std::string();
    if (!arch.empty()) {
      newArch_ = arch;
      break;
    }
  }
  bool missing = false;
  for (int h = 0; h < kDynData; ++h) {
    if (exists[h]) continue;
    missing = true;
    slots_[h].doc = NewHive(h);
    // The generation bump makes any handle that points into the replaced document look its node up
    // again.
    ++slots_[h].generation;
  }
  // Written now when we may; otherwise they stay empty in memory until the
  // first change (never while Wine runs on the folder).
  if (missing && ::access(folder_.c_str(), W_OK) == 0 && RunningWineLock().empty()) {
    TFolderLock lock;
    std::string why;
    int err = 0;
    if (lock.Acquire(lockPath_, &why, &err)) {
      for (int h = 0; h < kDynData; ++h) {
        // Another program may have made it in the meantime.
        if (exists[h] || std::filesystem::exists(HivePath(h), ec)) continue;
        if (!slots_[h].file->Replace(FormatHive(slots_[h].doc), &why, &err)) {
          *error = "cannot create " + why;
          return false;
        }
      }
    }
  }
  // A damaged read-only list fails the open.
  if (!readOnly_.Refresh(error)) return false;
  lastError_.clear();
  return true;
}

void THiveStoreImpl::BeginCall() {
  // Inside a transaction the lock is held: nobody else changes the hives,
  // and reading them again would drop the changes made so far.
  if (!inTransaction_) ++call_;
  lastError_.clear();
}

long THiveStoreImpl::Fail(long code, std::string message) {
  lastError_ = std::move(message);
  return code;
}

long THiveStoreImpl::FailFileError(long fallback, const std::string& message, int errorNumber) {
  // Permission errors and a read-only file system become ERROR_ACCESS_DENIED. Any other errno,
  // such as ENOSPC, keeps the fallback code.
  const bool denied = errorNumber == EACCES || errorNumber == EPERM || errorNumber == EROFS;
  return Fail(denied ? kERROR_ACCESS_DENIED : fallback, message);
}

long THiveStoreImpl::EnsureHive(int hive) {
  if (hive == kDynData || hive == kUsersRoot) return kERROR_SUCCESS;
  TSlot& slot = slots_[hive];
  // The file is read at most once per call: a later lookup in the same call reuses the document
  // even if the file changed in between.
  if (slot.checkedInCall == call_) return kERROR_SUCCESS;
  if (slot.file->ChangedOnDisk()) {
    std::string text, why;
    bool exists = false;
    // On a read failure the document in memory is kept. checkedInCall is not set, so the next
    // lookup looks at the file again.
    if (!slot.file->Read(&text, &exists, &why)) {
      slot.file->Forget();
      return Fail(kERROR_BADDB, why);
    }
    THiveDocument doc;
    if (!exists) {
      // A missing file reads as a new hive in memory; nothing is written until a change is made.
      doc = NewHive(hive);
    } else {
      TParseError err;
      if (!ParseHive(text, &doc, &err)) {
        // Never written over: every change needs a good read first.
        slot.file->Forget();
        return Fail(kERROR_BADDB, slot.file->Path() + ":" + std::to_string(err.line) + ": " + err.message);
      }
    }
    slot.doc = std::move(doc);
    ++slot.generation;
  }
  slot.checkedInCall = call_;
  return kERROR_SUCCESS;
}

THiveKey* THiveStoreImpl::FindKey(const TKeyPath& key) {
  // HKEY_USERS (kUsersRoot equals kHiveCount) has no document.
  if (key.hive >= kHiveCount) return nullptr;
  THiveKey* node = slots_[key.hive].doc.root.get();
  for (const std::u16string& name : key.names) {
    node = node->FindSubkey(name);
    if (!node) return nullptr;
  }
  return node;
}

long THiveStoreImpl::Locate(RegHandle h, THandle** entry, THiveKey** node) {
  auto it = handles_.find(h);
  if (it == handles_.end())
    return Fail(kERROR_INVALID_HANDLE, h == kHKEY_PERFORMANCE_DATA ? "HKEY_PERFORMANCE_DATA is not supported"
                                                                    : "invalid registry handle");
  THandle& e = it->second;
  *entry = &e;
  *node = nullptr;
  if (e.deleted) return Fail(kERROR_KEY_DELETED, "the key of this handle has been deleted");
  // HKEY_USERS has no node and no file to check.
  if (e.key.hive == kUsersRoot) return kERROR_SUCCESS;
  if (long r = EnsureHive(e.key.hive)) return r;
  const TSlot& slot = slots_[e.key.hive];
  // The cached node is trusted only while the hive's document is unchanged. When the file is read
  // again and the generation moves, say from 3 to 4, the handle's path is looked up anew.
  if (e.generation != slot.generation || !e.node) {
    e.node = FindKey(e.key);
    e.generation = slot.generation;
  }
  // A root may lack its key and keep a null node. Any other handle whose key vanished is marked
  // deleted for good.
  if (!e.node && !e.root) {
    e.deleted = true;
    return Fail(kERROR_KEY_DELETED, "the key of this handle has been deleted");
  }
  *node = e.node;
  return kERROR_SUCCESS;
}

long THiveStoreImpl::Walk(TKeyPath base, THiveKey* node, const std::vector<std::u16string>& names, int depth,
                          TKeyPath* loc, THiveKey** at, std::size_t* consumed) {
  *loc = std::move(base);
  *at = node;
  *consumed = 0;
  for (const std::u16string& name : names) {
    // Below HKEY_USERS only ".Default" and the SID lead on, each to the top of its hive. Any other
    // name ends the walk there.
    if (loc->hive == kUsersRoot) {
      int hive = 0;
      if (!UsersChildHive(name, &hive)) return kERROR_SUCCESS;
      if (long r = EnsureHive(hive)) return r;
      *loc = TKeyPath{hive, {}};
      *at = slots_[hive].doc.root.get();
      ++*consumed;
      continue;
    }
    // A missing node or name ends the walk without an error; consumed tells the caller how far the
    // walk got.
    if (!*at) return kERROR_SUCCESS;
    THiveKey* child = (*at)->FindSubkey(name);
    if (!child) return kERROR_SUCCESS;
    // A link moves loc and at to the link's target, so the returned path is the target's path, not
    // the link's.
    if (child->IsLink()) {
      if (long r = FollowLink(child, depth + 1, loc, at)) return r;
    } else {
      // The path keeps the stored name's letter case, not the caller's spelling.
      loc->names.push_back(child->Name());
      *at = child;
    }
    ++*consumed;
  }
  return kERROR_SUCCESS;
}

long THiveStoreImpl::FollowLink(const THiveKey* link, int depth, TKeyPath* loc, THiveKey** at) {
  const long notFound = kERROR_FILE_NOT_FOUND;
  if (depth > kMaxLinkDepth) return Fail(notFound, "too many symbolic links");
  const THiveValue* v = link->FindValue(u"SymbolicLinkValue");
  if (!v) return Fail(notFound, "symbolic link without a target");
  std::u16string target = BytesToUtf16(v->data);
  while (!target.empty() && target.back() == u'\0') target.pop_back();
  constexpr std::u16string_view kPrefix = u"\\Registry\\";
  // The target must start with "\Registry\" in any letter case and must name something after it.
  if (target.size() <= kPrefix.size() || !NamesEqual(std::u16string_view(target).substr(0, kPrefix.size()), kPrefix))
    return Fail(notFound, "symbolic link to a place outside the registry");
  std::vector<std::u16string> names;
  SplitKeyPath(std::u16string_view(target).substr(kPrefix.size()), &names);
  int hive = 0;
  std::size_t first = 0;
  // "Machine" leads to the machine hive and "User\<name>" to a user hive; any other target fails.
  if (!names.empty() && NamesEqual(names[0], u"Machine")) {
    hive = kMachine;
    first = 1;
  } else if (names.size() >= 2 && NamesEqual(names[0], u"User") && UsersChildHive(names[1], &hive)) {
    first = 2;
  } else {
    return Fail(notFound, "symbolic link to a hive this store does not have");
  }
  if (long r = EnsureHive(hive)) return r;
  const std::vector<std::u16string> rest(names.begin() + static_cast<std::ptrdiff_t>(first), names.end());
  std::size_t consumed = 0;
  // The same depth is passed on, so chained links count toward the limit. Every name of the target
  // must exist.
  if (long r = Walk(TKeyPath{hive, {}}, slots_[hive].doc.root.get(), rest, depth, loc, at, &consumed)) return r;
  if (consumed != rest.size()) return Fail(notFound, "the target of a symbolic link does not exist");
  return kERROR_SUCCESS;
}

long THiveStoreImpl::ResolveFrom(const THandle& entry, THiveKey* node, const std::vector<std::u16string>& names,
                                 TKeyPath* loc, THiveKey** at, std::vector<std::u16string>* rest) {
  TKeyPath base = entry.key;
  std::vector<std::u16string> all;
  const std::vector<std::u16string>* walkNames = &names;
  // A root whose key is missing has no node. Its own names go in front of the requested ones, and
  // the walk starts at the top of the hive: a root at A\B with subkey C walks A, B, C.
  if (entry.root && !node && entry.key.hive != kUsersRoot) {
    // A root whose key is missing: walk from the top of its hive.
    all = entry.key.names;
    all.insert(all.end(), names.begin(), names.end());
    walkNames = &all;
    base.names.clear();
    node = slots_[base.hive].doc.root.get();
  }
  std::size_t done = 0;
  if (long r = Walk(base, node, *walkNames, 0, loc, at, &done)) return r;
  rest->assign(walkNames->begin() + static_cast<std::ptrdiff_t>(done), walkNames->end());
  return kERROR_SUCCESS;
}

std::string THiveStoreImpl::RunningWineLock() const { return RunningWineServerLock(folder_); }

long THiveStoreImpl::BeginWrite(int hive, TWrite* write) {
  // Dynamic data needs no lock, and inside a transaction the lock is already held.
  if (hive == kDynData || inTransaction_) return kERROR_SUCCESS;
  const std::string wine = RunningWineLock();
  if (!wine.empty())
    return Fail(kERROR_LOCK_VIOLATION, WineRunningMessage(wine));
  std::string why;
  int err = 0;
  if (!write->lock.Acquire(lockPath_, &why, &err)) return FailFileError(kERROR_LOCK_VIOLATION, why, err);
  // Everything read so far may be older than what the last writer left.
  ++call_;
  return kERROR_SUCCESS;
}

long THiveStoreImpl::ReadOnlyState(const TKeyPath& key, bool* readOnly) {
  std::string why;
  if (!readOnly_.Refresh(&why)) return Fail(kERROR_BADDB, why);
  *readOnly = key.hive != kUsersRoot && readOnly_.Covers(key);
  return kERROR_SUCCESS;
}

long THiveStoreImpl::CheckWritable(const TKeyPath& key, bool create) {
  bool readOnly = false;
  if (long r = ReadOnlyState(key, &readOnly)) return r;
  if (readOnly)
    return Fail(kERROR_ACCESS_DENIED, Utf16ToAnsi(RootedPathText(key)) + " is read-only" +
                                          (create ? ", no key can be created below it" : "") + " (listed in " +
                                          folder_ + "/" + kReadOnlyListName + ")");
  if (key.hive == kDynData) return kERROR_SUCCESS;
  if (key.hive == kUsersRoot) return Fail(kERROR_ACCESS_DENIED, "HKEY_USERS itself cannot be changed");
  const std::string file = HivePath(key.hive);
  // Both the hive file and the folder must be writable. A missing file (ENOENT) is allowed,
  // because the file can still be created.
  for (const std::string& path : {file, folder_}) {
    if (::access(path.c_str(), W_OK) != 0 && errno != ENOENT)
      return Fail(kERROR_ACCESS_DENIED, path + ": " + std::strerror(errno) + " (the hive is read-only)");
  }
  return kERROR_SUCCESS;
}

long THiveStoreImpl::Commit(int hive) {
  if (hive == kDynData) return kERROR_SUCCESS;
  if (inTransaction_) {
    dirty_[hive] = true;  // written once, when the transaction ends
    return kERROR_SUCCESS;
  }
  TSlot& slot = slots_[hive];
  std::string why;
  int err = 0;
  if (slot.file->Replace(FormatHive(slot.doc), &why, &err)) return kERROR_SUCCESS;
  // The change did not reach the disk: drop it by reading the file again.
  slot.file->Forget();
  slot.checkedInCall = 0;
  ++slot.generation;
  return FailFileError(kERROR_REGISTRY_IO_FAILED, why, err);
}

long THiveStoreImpl::CheckChange(RegHandle root, std::u16string_view subKey) {
  BeginCall();
  TKeyPath key;
  if (long r = PredefinedPath(root, subKey, &key)) return r;
  // Tells whether a change would be refused, without making it. Like BeginWrite, it skips the Wine
  // check for dynamic data and inside a transaction.
  if (key.hive != kDynData && !inTransaction_) {
    const std::string wine = RunningWineLock();
    if (!wine.empty()) return Fail(kERROR_LOCK_VIOLATION, WineRunningMessage(wine));
  }
  return CheckWritable(key, false);
}

std::string THiveStoreImpl::WineRunningMessage(const std::string& lock) const {
  return "Wine is running on the registry in " + folder_ + " (its server holds " + lock +
         "); changes are refused until it ends (wineserver -k ends it)";
}

long THiveStoreImpl::BeginTransaction() {
  BeginCall();
  if (inTransaction_) return Fail(kERROR_INVALID_PARAMETER, "a transaction is already open");
  const std::string wine = RunningWineLock();
  if (!wine.empty()) return Fail(kERROR_LOCK_VIOLATION, WineRunningMessage(wine));
  std::string why;
  int err = 0;
  if (!transactionLock_.Acquire(lockPath_, &why, &err)) return FailFileError(kERROR_LOCK_VIOLATION, why, err);
  // What was read before the lock may be older than what the last writer left.
  ++call_;
  // dirty_ marks which hives this transaction has changed.
  dirty_.fill(false);
  inTransaction_ = true;
  return kERROR_SUCCESS;
}

void THiveStoreImpl::DropChanges() {
  for (int h = 0; h < kDynData; ++h) {
    if (!dirty_[h]) continue;
    slots_[h].file->Forget();
    slots_[h].checkedInCall = 0;
    ++slots_[h].generation;
  }
  dirty_.fill(false);
}

long THiveStoreImpl::CommitTransaction() {
  if (!inTransaction_) return Fail(kERROR_INVALID_PARAMETER, "no transaction is open");
  lastError_.clear();
  // Every new file complete and synced before the first one is put in
  // place: a full disk or a write error leaves every hive as it was.
  std::array<TSafeFileWriter, kDynData> writers;
  long result = kERROR_SUCCESS;
  std::string why;
  int err = 0;
  // If a later FinishReplace fails, the hives already replaced stay on disk and are marked clean.
  // DropChanges then reads back only the hives still marked dirty.
  for (int h = 0; h < kDynData && result == kERROR_SUCCESS; ++h) {
    if (dirty_[h] && !slots_[h].file->PrepareReplace(FormatHive(slots_[h].doc), &writers[h], &why, &err))
      result = FailFileError(kERROR_REGISTRY_IO_FAILED, why, err);
  }
  for (int h = 0; h < kDynData && result == kERROR_SUCCESS; ++h) {
    if (!dirty_[h]) continue;
    if (!slots_[h].file->FinishReplace(&writers[h], &why, &err)) {
      result = FailFileError(kERROR_REGISTRY_IO_FAILED, why, err);
      break;
    }
    dirty_[h] = false;  // on disk now
  }
  if (result != kERROR_SUCCESS) DropChanges();
  inTransaction_ = false;
  transactionLock_.Release();
  // The bump makes the next call read again whatever other writers may have left.
  ++call_;
  return result;
}

void THiveStoreImpl::AbortTransaction() {
  if (!inTransaction_) return;
  DropChanges();
  inTransaction_ = false;
  transactionLock_.Release();
  ++call_;
}

RegHandle THiveStoreImpl::NewHandle(const TKeyPath& key, uint32_t access, bool root, THiveKey* node) {
  const RegHandle h = nextHandle_;
  // Handle values step by 4 from nextHandle_; the predefined roots keep their own values.
  nextHandle_ += 4;
  THandle e;
  e.key = key;
  e.access = access;
  e.root = root;
  e.node = node;
  // HKEY_USERS handles have no slot and carry generation 0.
  e.generation = key.hive < kHiveCount ? slots_[key.hive].generation : 0;
  handles_[h] = std::move(e);
  return h;
}

long THiveStoreImpl::CreateBelow(TKeyPath loc, THiveKey* at, const std::vector<std::u16string>& rest,
                                 TKeyPath* created, THiveKey** node) {
  const uint64_t now = FileTimeNow();
  // The existing key and every new key below it share one timestamp.
  at->SetModified(now);
  for (const std::u16string& name : rest) {
    at = at->AddSubkey(name, now);
    loc.names.push_back(name);
  }
  *created = std::move(loc);
  *node = at;
  return kERROR_SUCCESS;
}

}  // namespace hv::hive
