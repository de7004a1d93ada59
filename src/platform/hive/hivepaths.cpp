/*
 * Turns registry key paths written like "HKEY_LOCAL_MACHINE\Software" into TKeyPath, a hive number
 * plus the names below that hive's root, and back. Predefined roots that are views into another
 * hive become that hive plus fixed leading names. Under HKEY_USERS only the child names mapped by
 * UsersChildHive are accepted. Names compare through NamesEqual.
 */
#include "platform/hive/hivepaths.h"

#include "platform/hive/hivetext.h"

namespace hv::hive {
namespace {

std::vector<std::u16string> Names(std::initializer_list<const char16_t*> list) {
  std::vector<std::u16string> out;
  for (const char16_t* s : list) out.emplace_back(s);
  return out;
}

}  // namespace

// The user SID that UsersChildHive maps to the kUser hive.
std::u16string_view CurrentUserSid() { return u"S-1-5-21-0-0-0-1000"; }

bool SplitKeyPath(std::u16string_view text, std::vector<std::u16string>* names) {
  names->clear();
  // A leading "\" is refused. Empty pieces from doubled or trailing separators are skipped, so
  // "A\\B\" gives {A, B}, and empty text gives no names and true.
  if (!text.empty() && text.front() == u'\\') return false;
  std::size_t start = 0;
  // Runs while start <= size, so the piece after the last separator is taken; start = size + 1
  // ends the loop.
  while (start <= text.size()) {
    std::size_t sep = text.find(u'\\', start);
    if (sep == std::u16string_view::npos) sep = text.size();
    if (sep > start) names->emplace_back(text.substr(start, sep - start));
    start = sep + 1;
  }
  return true;
}

bool PredefinedKey(RegHandle root, TKeyPath* key) {
  switch (root) {
    case kHKEY_LOCAL_MACHINE: *key = {kMachine, {}}; return true;
    case kHKEY_CURRENT_USER: *key = {kUser, {}}; return true;
    // HKEY_CLASSES_ROOT and HKEY_CURRENT_CONFIG are views into the machine hive, given by these
    // leading names.
    case kHKEY_CLASSES_ROOT: *key = {kMachine, Names({u"Software", u"Classes"})}; return true;
    case kHKEY_CURRENT_CONFIG:
      *key = {kMachine, Names({u"System", u"CurrentControlSet", u"Hardware Profiles", u"Current"})};
      return true;
    case kHKEY_USERS: *key = {kUsersRoot, {}}; return true;
    case kHKEY_DYN_DATA: *key = {kDynData, {}}; return true;
    default: return false;
  }
}

bool UsersChildHive(std::u16string_view name, int* hive) {
  // Only ".Default" and CurrentUserSid() map to a hive; any other child of HKEY_USERS is refused.
  if (NamesEqual(name, u".Default")) {
    *hive = kUserDefault;
    return true;
  }
  if (NamesEqual(name, CurrentUserSid())) {
    *hive = kUser;
    return true;
  }
  return false;
}

bool ParseRootedPath(std::u16string_view text, TKeyPath* key) {
  std::vector<std::u16string> names;
  // The first name must be one of the root names below: "HKEY_CLASSES_ROOT\.txt" gives the machine
  // hive with {Software, Classes, .txt}.
  if (!SplitKeyPath(text, &names) || names.empty()) return false;
  static const struct {
    const char16_t* name;
    RegHandle handle;
  } kRoots[] = {{u"HKEY_LOCAL_MACHINE", kHKEY_LOCAL_MACHINE}, {u"HKEY_CURRENT_USER", kHKEY_CURRENT_USER},
                {u"HKEY_CLASSES_ROOT", kHKEY_CLASSES_ROOT},   {u"HKEY_CURRENT_CONFIG", kHKEY_CURRENT_CONFIG},
                {u"HKEY_USERS", kHKEY_USERS},                 {u"HKEY_DYN_DATA", kHKEY_DYN_DATA}};
  bool found = false;
  for (const auto& r : kRoots) {
    if (NamesEqual(names[0], r.name)) {
      PredefinedKey(r.handle, key);
      found = true;
      break;
    }
  }
  if (!found) return false;
  std::size_t next = 1;
  if (key->hive == kUsersRoot) {
    // HKEY_USERS needs a known second name, which picks the hive and is then dropped; "HKEY_USERS"
    // alone fails.
    if (names.size() < 2 || !UsersChildHive(names[1], &key->hive)) return false;
    next = 2;
  }
  key->names.insert(key->names.end(), names.begin() + static_cast<std::ptrdiff_t>(next), names.end());
  return true;
}

std::u16string RootedPathText(const TKeyPath& key) {
  std::u16string out;
  switch (key.hive) {
    // Only hive numbers are mapped back, so a HKEY_CLASSES_ROOT path comes out under
    // HKEY_LOCAL_MACHINE. Any hive number not listed gives HKEY_USERS.
    case kMachine: out = u"HKEY_LOCAL_MACHINE"; break;
    case kUser: out = u"HKEY_CURRENT_USER"; break;
    case kUserDefault: out = u"HKEY_USERS\\.Default"; break;
    case kDynData: out = u"HKEY_DYN_DATA"; break;
    default: out = u"HKEY_USERS"; break;
  }
  for (const std::u16string& n : key.names) out += u"\\" + n;
  return out;
}

bool PathCovers(const TKeyPath& outer, const TKeyPath& inner) {
  // A name-by-name prefix test in the same hive; a path covers itself and everything below it.
  if (outer.hive != inner.hive || outer.names.size() > inner.names.size()) return false;
  for (std::size_t i = 0; i < outer.names.size(); ++i)
    if (!NamesEqual(outer.names[i], inner.names[i])) return false;
  return true;
}

}  // namespace hv::hive
