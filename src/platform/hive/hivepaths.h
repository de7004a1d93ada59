#pragma once
// Where a registry path lives in the store: which hive, and the key names
// below that hive's top. The predefined root keys map onto hives here.
#include <string>
#include <string_view>
#include <vector>

#include "platform/regbackend.h"

namespace hv::hive {

enum THiveId : int {
  kMachine = 0,      // system.reg: HKEY_LOCAL_MACHINE
  kUser = 1,         // user.reg: HKEY_CURRENT_USER = HKEY_USERS\<current user's SID>
  kUserDefault = 2,  // userdef.reg: HKEY_USERS\.Default
  kDynData = 3,      // HKEY_DYN_DATA: in memory only, never saved
  kHiveCount = 4,
  kUsersRoot = 4,  // HKEY_USERS itself, which only lists the two user hives
};

struct TKeyPath {
  int hive = kMachine;
  std::vector<std::u16string> names;
};

// The current user's key below HKEY_USERS (see hivestore.h).
std::u16string_view CurrentUserSid();

// Splits at "\"; repeated and trailing separators are ignored, as Wine does.
// A leading "\" is refused (Windows refuses it too).
bool SplitKeyPath(std::u16string_view text, std::vector<std::u16string>* names);

// The key a predefined root handle stands for; false for any other handle.
bool PredefinedKey(RegHandle root, TKeyPath* key);

// HKEY_USERS\<name>: the hive of ".Default" or of the current user's SID.
bool UsersChildHive(std::u16string_view name, int* hive);

// "HKEY_LOCAL_MACHINE\Software\X" and the like (root names of any letter
// case, HKEY_USERS\.Default\... and HKEY_USERS\<SID>\... included), and back
// to the text form the store writes (HKEY_CLASSES_ROOT and
// HKEY_CURRENT_CONFIG are written as the HKEY_LOCAL_MACHINE keys they are).
bool ParseRootedPath(std::u16string_view text, TKeyPath* key);
std::u16string RootedPathText(const TKeyPath& key);

// True when `inner` is `outer` or lies below it.
bool PathCovers(const TKeyPath& outer, const TKeyPath& inner);

}  // namespace hv::hive
