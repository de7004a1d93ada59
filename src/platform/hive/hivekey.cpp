/*
 * Implements THiveKey's lookups and edits, plus the current FILETIME. Subkeys and values each sit
 * in a vector sorted by CompareNames. SubkeyIndex and ValueIndex binary-search it and return
 * either the match or the place the name belongs, and AddSubkey and SetValue insert there to keep
 * the order. A key owns its subkeys through unique_ptr, so removing one frees everything below it.
 */
#include "platform/hive/hivekey.h"

#include <chrono>

#include "platform/hive/hivetext.h"

namespace hv::hive {

uint64_t FileTimeNow() {
  const auto since1970 = std::chrono::system_clock::now().time_since_epoch();
  // Nanoseconds since 1970 divided by 100 give FILETIME ticks; kFileTimeOf1970 moves them to 1601.
  const auto ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(since1970).count() / 100;
  return kFileTimeOf1970 + static_cast<uint64_t>(ticks);
}

std::size_t THiveKey::SubkeyIndex(std::u16string_view name, bool* found) const {
  // Files come sorted, so most insertions while reading go to the end.
  if (!subkeys_.empty()) {
    // When the name sorts after the last subkey, it belongs at the end without a search.
    const int last = CompareNames(subkeys_.back()->name_, name);
    if (last < 0) {
      *found = false;
      return subkeys_.size();
    }
    // The last subkey is taken as the match only when the lengths also agree; otherwise the search
    // below decides.
    if (last == 0 && subkeys_.back()->name_.size() == name.size()) {
      *found = true;
      return subkeys_.size() - 1;
    }
  }
  // A lower-bound search: for subkeys "A" and "C", a search for "B" ends with lo 1, the slot
  // between them.
  std::size_t lo = 0, hi = subkeys_.size();
  while (lo < hi) {
    const std::size_t mid = (lo + hi) / 2;
    const int c = CompareNames(subkeys_[mid]->name_, name);
    if (c == 0) {
      *found = true;
      return mid;
    }
    if (c < 0) lo = mid + 1;
    else hi = mid;
  }
  *found = false;
  return lo;
}

std::size_t THiveKey::ValueIndex(std::u16string_view name, bool* found) const {
  std::size_t lo = 0, hi = values_.size();
  // The same shortcut as SubkeyIndex: a name after the last value skips the loop and belongs at
  // the end.
  if (hi && CompareNames(values_.back().name, name) < 0) lo = hi;
  while (lo < hi) {
    const std::size_t mid = (lo + hi) / 2;
    const int c = CompareNames(values_[mid].name, name);
    if (c == 0) {
      *found = true;
      return mid;
    }
    if (c < 0) lo = mid + 1;
    else hi = mid;
  }
  *found = false;
  return lo;
}

THiveKey* THiveKey::FindSubkey(std::u16string_view name) const {
  bool found = false;
  const std::size_t i = SubkeyIndex(name, &found);
  return found ? subkeys_[i].get() : nullptr;
}

THiveKey* THiveKey::AddSubkey(std::u16string_view name, uint64_t modified, bool* created) {
  bool found = false;
  const std::size_t i = SubkeyIndex(name, &found);
  if (created) *created = !found;
  // An existing key is returned untouched; modified applies only to a new one.
  if (found) return subkeys_[i].get();
  auto key = std::make_unique<THiveKey>(std::u16string(name), this, modified);
  THiveKey* raw = key.get();
  subkeys_.insert(subkeys_.begin() + static_cast<std::ptrdiff_t>(i), std::move(key));
  return raw;
}

bool THiveKey::RemoveSubkey(std::u16string_view name) {
  bool found = false;
  const std::size_t i = SubkeyIndex(name, &found);
  if (!found) return false;
  // Erasing frees the subkey and its whole subtree, so pointers into it dangle afterwards.
  subkeys_.erase(subkeys_.begin() + static_cast<std::ptrdiff_t>(i));
  return true;
}

const THiveValue* THiveKey::FindValue(std::u16string_view name) const {
  bool found = false;
  const std::size_t i = ValueIndex(name, &found);
  return found ? &values_[i] : nullptr;
}

void THiveKey::SetValue(std::u16string_view name, uint32_t type, std::string data) {
  bool found = false;
  const std::size_t i = ValueIndex(name, &found);
  // Only type and data change; the stored name stays.
  if (found) {
    // The name keeps the letter case it was created with, as on Windows.
    values_[i].type = type;
    values_[i].data = std::move(data);
    return;
  }
  values_.insert(values_.begin() + static_cast<std::ptrdiff_t>(i),
                 THiveValue{std::u16string(name), type, std::move(data)});
}

bool THiveKey::RemoveValue(std::u16string_view name) {
  bool found = false;
  const std::size_t i = ValueIndex(name, &found);
  if (!found) return false;
  values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(i));
  return true;
}

std::size_t THiveKey::CountDescendants() const {
  // Counts children, then adds each child's own count: two subkeys, one of them with three below
  // it, give 2 + 3 = 5.
  std::size_t n = subkeys_.size();
  for (const auto& k : subkeys_) n += k->CountDescendants();
  return n;
}

}  // namespace hv::hive
