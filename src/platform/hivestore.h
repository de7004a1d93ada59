#pragma once
// The hive store: the registry kept in a folder of Wine-format registry
// files (system.reg, user.reg, userdef.reg).
//
// - HKEY_LOCAL_MACHINE is system.reg, HKEY_CURRENT_USER user.reg;
//   HKEY_USERS holds ".Default" (userdef.reg) and the current user's key
//   under the SID Wine gives its one user, kCurrentUserSid (user.reg again);
//   HKEY_CLASSES_ROOT is HKEY_LOCAL_MACHINE\Software\Classes and
//   HKEY_CURRENT_CONFIG is
//   HKEY_LOCAL_MACHINE\System\CurrentControlSet\Hardware Profiles\Current;
//   HKEY_DYN_DATA lives in memory and is never saved.
// - Every change is written through: the changed hive is re-read when another
//   program changed it, changed, and replaced atomically, all under the
//   store's lock (".hivetrimmer.lock" in the folder), before the call returns.
// - While a running Wine has the folder open as its prefix, changes are
//   refused with kERROR_LOCK_VIOLATION (Wine would overwrite them from
//   memory); reading goes on.
// - Keys listed in "hivetrimmer-readonly.txt" in the folder (see
//   SetKeyReadOnly) can be read but not changed; so can every key of a hive
//   whose file or folder we may not write.
// - A damaged file is reported (file and line) and never written over.
//
// One store object is meant for one thread.
#include <memory>
#include <string>
#include <string_view>

#include "platform/regbackend.h"

namespace hv {

// The current user's key below HKEY_USERS: the SID Wine uses for its user.
inline constexpr const char* kCurrentUserSid = "S-1-5-21-0-0-0-1000";

// Result codes beyond those in regbackend.h that the store gives.
inline constexpr long kERROR_BAD_PATHNAME = 161;          // a key path that starts with "\"
inline constexpr long kERROR_REGISTRY_IO_FAILED = 1016;  // a hive file could not be written

class THiveStore : public RegistryBackend {
 public:
  // The folder the store keeps its files in.
  virtual const std::string& Folder() const = 0;
  // Why the last call failed, in words (naming file and line for a damaged
  // file); empty after a call that succeeded.
  virtual const std::string& LastError() const = 0;

  // Marks the key root\subKey (ANSI) and everything below it read-only, or
  // lifts the mark (with every mark below it). The key need not exist.
  // Lifting a mark that a key above it also sets fails with
  // kERROR_ACCESS_DENIED.
  virtual long SetKeyReadOnly(RegHandle root, std::string_view subKey, bool readOnly) = 0;
  virtual long IsKeyReadOnly(RegHandle root, std::string_view subKey, bool* readOnly) = 0;

  // The lock file of a running Wine that holds this folder as its prefix,
  // or empty.
  virtual std::string RunningWineLock() const = 0;

  // Whether a change at root\subKey (the key need not exist) would be made
  // now: kERROR_LOCK_VIOLATION while Wine runs on the folder,
  // kERROR_ACCESS_DENIED for a read-only key or hive, with LastError saying
  // why. Lets a caller refuse before it records anything.
  virtual long CheckChange(RegHandle root, std::u16string_view subKey) = 0;

  // A transaction makes many changes one: the store's lock is taken once
  // (after checking that Wine is not running), every change is made in
  // memory only, and CommitTransaction writes each changed hive once, all
  // new files complete before the first one replaces its hive. On any
  // failure (of Commit too), and on AbortTransaction, every hive stays as
  // it was on disk and the changes are forgotten.
  virtual long BeginTransaction() = 0;
  virtual long CommitTransaction() = 0;
  virtual void AbortTransaction() = 0;
};

// The store the programs work on unless told otherwise: HIVETRIMMER_REGISTRY,
// else WINEPREFIX when it is a Wine prefix, else the store chosen last in the
// window, else $XDG_DATA_HOME/hivetrimmer/registry (platform/storechoice.h).
std::string DefaultRegistryFolder();

// Opens the store in folder, creating the folder and empty hives on first
// use. Null with *error set (naming file and line for a damaged file).
std::unique_ptr<THiveStore> OpenHiveStore(const std::string& folder, std::string* error);

}  // namespace hv
