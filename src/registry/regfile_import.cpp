/*
 * Applies a parsed .reg file to the registry. ApplyRegFile starts a TRegChangeSet, passes each
 * operation in order to a TApplier, and commits only when all of them succeed. The first failure
 * aborts the change set and reports that operation's line. TApplier keeps one key handle open
 * across consecutive operations on the same root and path, creating the key when it is needed. It
 * closes that handle before deleting a subtree and when it is destroyed.
 */
#include "registry/regfile_import.h"

#include "platform/codepage.h"
#include "registry/keypath.h"
#include "registry/regchanges.h"
#include "registry/regerror.h"
#include "registry/registry_access.h"
#include "registry/rootkeys.h"

namespace hv {
namespace {

std::string ValueLabel(const std::u16string& name) { return name.empty() ? "@" : "\"" + Utf16ToUtf8(name) + "\""; }

std::string KeyName(const TRegFileOp& op) {
  const std::string root = RootKeyName(op.root);
  return Utf16ToUtf8(JoinKeyName(std::u16string(root.begin(), root.end()), op.path));
}

class TApplier {
 public:
  explicit TApplier(RegistryBackend& registry) : registry_(registry) {}
  ~TApplier() { CloseOpenKey(); }

  // Empty when the operation was applied; otherwise what failed and why.
  std::string Apply(const TRegFileOp& op) {
    switch (op.kind) {
      case TRegFileOp::Kind::CreateKey:
        return OpenFor(op);
      case TRegFileOp::Kind::DeleteKey: {
        // Closing first leaves no handle open on a key that may be among those deleted.
        CloseOpenKey();
        const long rc = DeleteKeyTree(registry_, op.root, op.path);
        if (rc != kERROR_SUCCESS && rc != kERROR_FILE_NOT_FOUND)
          return "cannot delete the key " + KeyName(op) + ": " + RegFailureText(registry_, rc);
        return {};
      }
      case TRegFileOp::Kind::DeleteValue: {
        if (std::string failed = OpenFor(op); !failed.empty()) return failed;
        const long rc = registry_.DeleteValueW(key_, op.name);
        if (rc != kERROR_SUCCESS && rc != kERROR_FILE_NOT_FOUND)
          return "cannot delete the value " + ValueLabel(op.name) + " of " + KeyName(op) + ": " +
                 RegFailureText(registry_, rc);
        return {};
      }
      case TRegFileOp::Kind::SetValue: {
        if (std::string failed = OpenFor(op); !failed.empty()) return failed;
        const long rc = registry_.SetValueW(key_, op.name, op.type, op.data);
        if (rc != kERROR_SUCCESS)
          return "cannot set the value " + ValueLabel(op.name) + " of " + KeyName(op) + ": " +
                 RegFailureText(registry_, rc);
        return {};
      }
    }
    return {};
  }

 private:
  // The key the operation's value lines belong to, created when missing.
  std::string OpenFor(const TRegFileOp& op) {
    // Consecutive value lines under one key reuse the open handle instead of creating the key
    // again.
    if (key_ && root_ == op.root && path_ == op.path) return {};
    CloseOpenKey();
    const long rc = registry_.CreateKeyW(op.root, op.path, kKEY_ALL_ACCESS, &key_, nullptr);
    if (rc != kERROR_SUCCESS) {
      // CreateKeyW may have written to key_; resetting it keeps a failure from looking like an
      // open key.
      key_ = 0;
      return "cannot create the key " + KeyName(op) + ": " + RegFailureText(registry_, rc);
    }
    root_ = op.root;
    path_ = op.path;
    return {};
  }
  void CloseOpenKey() {
    if (key_) registry_.CloseKey(key_);
    key_ = 0;
  }

  RegistryBackend& registry_;
  RegHandle key_ = 0;
  RegHandle root_ = 0;
  std::u16string path_;
};

}  // namespace

bool ApplyRegFile(const TRegFile& file, const std::string& fileName, RegistryBackend& registry,
                  TRegFileError* error) {
  auto fail = [&](int line, const std::string& what) {
    if (error) *error = TRegFileError{fileName, line, what};
    return false;
  };
  TRegChangeSet changes(registry);
  // Begin returns nonzero on failure; on a backend other than the hive store it returns success
  // and opens no transaction.
  if (long rc = changes.Begin())
    return fail(0, "the registry cannot be changed now: " + RegFailureText(registry, rc));
  {
    // The applier lives in its own scope, so its last key handle is closed before Commit writes
    // the store.
    TApplier applier(registry);
    for (const TRegFileOp& op : file.ops) {
      const std::string failed = applier.Apply(op);
      if (!failed.empty()) {
        // Aborting discards what the earlier operations did; the change set's destructor would
        // also abort.
        changes.Abort();
        return fail(op.line, failed + " (nothing of the file was applied)");
      }
    }
  }
  if (long rc = changes.Commit())
    return fail(0, "cannot write the registry: " + RegFailureText(registry, rc) + " (nothing of the file was applied)");
  return true;
}

bool ImportRegFile(const std::string& fileName, TRegFileError* error, std::vector<TRegFileWarning>* warnings) {
  TRegFile file;
  if (!ReadRegFile(fileName, &file, error)) return false;
  // Warnings are handed out before applying, so the caller receives them even when the import
  // fails.
  if (warnings) *warnings = file.warnings;
  return ApplyRegFile(file, fileName, Registry(), error);
}

}  // namespace hv
