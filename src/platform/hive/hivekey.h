#pragma once
// One hive in memory: a tree of keys, each with its values. Subkeys and
// values are kept sorted in Wine's name order, so lookups are binary
// searches and a hive is written in the order Wine writes it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hv::hive {

struct THiveValue {
  std::u16string name;  // empty: the default value
  uint32_t type = 0;
  std::string data;  // raw bytes; string types hold UTF-16LE
};

class THiveKey {
 public:
  THiveKey(std::u16string name, THiveKey* parent, uint64_t modified)
      : name_(std::move(name)), parent_(parent), modified_(modified) {}
  THiveKey(const THiveKey&) = delete;
  THiveKey& operator=(const THiveKey&) = delete;

  const std::u16string& Name() const { return name_; }
  THiveKey* Parent() const { return parent_; }

  // FILETIME of the last change: 100 ns units since 1601.
  uint64_t Modified() const { return modified_; }
  void SetModified(uint64_t t) { modified_ = t; }

  // A symbolic link ("#link"): its SymbolicLinkValue names the target key.
  bool IsLink() const { return link_; }
  void SetLink(bool link) { link_ = link; }
  const std::optional<std::u16string>& Class() const { return class_; }
  void SetClass(std::optional<std::u16string> c) { class_ = std::move(c); }
  // Option lines ("#...") that Wine ignores, kept so that rewriting a file
  // does not drop them.
  std::vector<std::string>& OtherOptions() { return otherOptions_; }
  const std::vector<std::string>& OtherOptions() const { return otherOptions_; }

  const std::vector<std::unique_ptr<THiveKey>>& Subkeys() const { return subkeys_; }
  THiveKey* FindSubkey(std::u16string_view name) const;
  // The existing subkey of that name, or a new one.
  THiveKey* AddSubkey(std::u16string_view name, uint64_t modified, bool* created = nullptr);
  bool RemoveSubkey(std::u16string_view name);

  const std::vector<THiveValue>& Values() const { return values_; }
  const THiveValue* FindValue(std::u16string_view name) const;
  void SetValue(std::u16string_view name, uint32_t type, std::string data);
  bool RemoveValue(std::u16string_view name);

  // Keys below this one, itself not counted.
  std::size_t CountDescendants() const;

 private:
  std::size_t SubkeyIndex(std::u16string_view name, bool* found) const;
  std::size_t ValueIndex(std::u16string_view name, bool* found) const;

  std::u16string name_;
  THiveKey* parent_;
  uint64_t modified_;
  bool link_ = false;
  std::optional<std::u16string> class_;
  std::vector<std::string> otherOptions_;
  std::vector<std::unique_ptr<THiveKey>> subkeys_;
  std::vector<THiveValue> values_;
};

// FILETIME of now.
uint64_t FileTimeNow();
inline constexpr uint64_t kFileTimeOf1970 = 116444736000000000ull;
inline constexpr uint64_t kFileTimePerSecond = 10000000ull;

}  // namespace hv::hive
