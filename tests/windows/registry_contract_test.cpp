// The registry backend's contract, run on advapi32 (Windows or Wine) and on
// the hive store by the same code: every scenario below writes a transcript
// of the calls it makes (result codes, types, sizes, data, names; never the
// handles) on each backend, and the two transcripts must agree. On advapi32
// a scenario works below a fresh key of HKEY_CURRENT_USER that is removed
// afterwards; on the hive store in a fresh store folder.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <utility>
#include <string>
#include <vector>

#include "platform/hivestore.h"
#include "platform/win32/win32registry.h"
#include "support/temp_dir.h"
#include "support/wine_detect.h"

namespace hv {
namespace {

// Calls a backend and writes down what it answered.
class TRecorder {
 public:
  // The backend is held by reference and must outlive the recorder; base is the scratch key that
  // RunOn created for the scenario.
  TRecorder(RegistryBackend& backend, RegHandle base) : b_(backend), base_(base) {}

  RegHandle base() const { return base_; }
  const std::string& Transcript() const { return out_; }
  // Every note becomes exactly one newline-terminated line, which is the unit that Lines splits on
  // and ExpectSameOnBoth compares.
  void Note(const std::string& line) { out_ += line + "\n"; }

  // Records the name or label, the mask in hex and the result code, but never the handle, since
  // handle values differ between backends. A failure returns 0, so the result can go straight to
  // Close.
  RegHandle Open(RegHandle parent, std::string_view name, uint32_t access, const char* label = nullptr) {
    RegHandle h = 0;
    const long rc = b_.OpenKey(parent, name, access, &h);
    Note("open " + Label(name, label) + " " + Hex(access) + ": " + std::to_string(rc));
    return rc == 0 ? h : 0;
  }
  // The created flag is written as " new" or " existing" only on success, so a second Create of
  // the same name shows whether the key was found.
  RegHandle Create(RegHandle parent, std::string_view name, uint32_t access, const char* label = nullptr) {
    RegHandle h = 0;
    bool created = false;
    const long rc = b_.CreateKey(parent, name, access, &h, &created);
    Note("create " + Label(name, label) + " " + Hex(access) + ": " + std::to_string(rc) +
         (rc == 0 ? (created ? " new" : " existing") : ""));
    return rc == 0 ? h : 0;
  }
  // Skips 0 so failed opens can be passed in unchecked; ordinary closes leave no line in the
  // transcript.
  void Close(RegHandle h) {
    if (h) b_.CloseKey(h);
  }
  // Records the close result, for the cases where closing is itself part of the contract.
  void CloseChecked(RegHandle h, const char* label) { Note(std::string("close ") + label + ": " + std::to_string(b_.CloseKey(h))); }
  long DeleteKey(RegHandle parent, std::string_view name, const char* label = nullptr) {
    const long rc = b_.DeleteKey(parent, name);
    Note("delete key " + Label(name, label) + ": " + std::to_string(rc));
    return rc;
  }
  void DeleteValue(RegHandle key, std::string_view name, const char* label = nullptr) {
    Note("delete value " + Label(name, label) + ": " + std::to_string(b_.DeleteValue(key, name)));
  }
  void Set(RegHandle key, std::string_view name, uint32_t type, std::string_view data, const char* label = nullptr) {
    Note("set " + Label(name, label) + " type " + std::to_string(type) + " " + Bytes(data) + ": " +
         std::to_string(b_.SetValue(key, name, type, data)));
  }
  // Two queries per line: one fetching the data and one with a null buffer that asks only for type
  // and size. A difference in either shows up on the same line.
  void Query(RegHandle key, std::string_view name, const char* label = nullptr) {
    uint32_t type = 0, size = 0;
    std::string data;
    const long rc = b_.QueryValue(key, name, &type, &data, &size);
    std::string line = "query " + Label(name, label) + ": " + std::to_string(rc);
    if (rc == 0) line += " type " + std::to_string(type) + " size " + std::to_string(size) + " " + Bytes(data);
    // The size alone, without a buffer, as TNTRegistry's data info asks.
    uint32_t sizeOnly = 0, typeOnly = 0;
    const long rc2 = b_.QueryValue(key, name, &typeOnly, nullptr, &sizeOnly);
    line += " | info " + std::to_string(rc2);
    if (rc2 == 0) line += " type " + std::to_string(typeOnly) + " size " + std::to_string(sizeOnly);
    Note(line);
  }
  // The counts and lengths are written only on success; on failure only the code appears.
  void Info(RegHandle key, const char* label) {
    RegKeyInfo info;
    const long rc = b_.QueryInfoKey(key, &info);
    std::string line = std::string("info ") + label + ": " + std::to_string(rc);
    if (rc == 0)
      line += " keys " + std::to_string(info.subKeys) + " longest " + std::to_string(info.maxSubKeyLen) + " values " +
              std::to_string(info.values) + " longest name " + std::to_string(info.maxValueNameLen) +
              " longest data " + std::to_string(info.maxValueLen);
    Note(line);
  }
  // Enumerates from index 0 until the first nonzero code and records that ending code as well, so
  // both backends must list the same names in the same order and stop in the same way.
  void EnumKeys(RegHandle key, const char* label) {
    std::string line = std::string("keys of ") + label + ":";
    for (uint32_t i = 0;; ++i) {
      std::string name;
      const long rc = b_.EnumKey(key, i, &name);
      if (rc != 0) {
        line += " end " + std::to_string(rc);
        break;
      }
      line += " [" + Printable(name) + "]";
    }
    Note(line);
  }
  void EnumValues(RegHandle key, const char* label) {
    std::string line = std::string("values of ") + label + ":";
    for (uint32_t i = 0;; ++i) {
      std::string name;
      const long rc = b_.EnumValue(key, i, &name);
      if (rc != 0) {
        line += " end " + std::to_string(rc);
        break;
      }
      line += " [" + Printable(name) + "]";
    }
    Note(line);
  }
  // The same through the "W" calls: names in UTF-16, data as stored.
  RegHandle OpenW(RegHandle parent, std::u16string_view name, uint32_t access) {
    RegHandle h = 0;
    const long rc = b_.OpenKeyW(parent, name, access, &h);
    Note("openW " + Printable(name) + " " + Hex(access) + ": " + std::to_string(rc));
    return rc == 0 ? h : 0;
  }
  RegHandle CreateW(RegHandle parent, std::u16string_view name, uint32_t access) {
    RegHandle h = 0;
    bool created = false;
    const long rc = b_.CreateKeyW(parent, name, access, &h, &created);
    Note("createW " + Printable(name) + " " + Hex(access) + ": " + std::to_string(rc) +
         (rc == 0 ? (created ? " new" : " existing") : ""));
    return rc == 0 ? h : 0;
  }
  void DeleteKeyW(RegHandle parent, std::u16string_view name) {
    Note("delete keyW " + Printable(name) + ": " + std::to_string(b_.DeleteKeyW(parent, name)));
  }
  void DeleteValueW(RegHandle key, std::u16string_view name) {
    Note("delete valueW " + Printable(name) + ": " + std::to_string(b_.DeleteValueW(key, name)));
  }
  void SetW(RegHandle key, std::u16string_view name, uint32_t type, std::string_view data) {
    Note("setW " + Printable(name) + " type " + std::to_string(type) + " " + Bytes(data) + ": " +
         std::to_string(b_.SetValueW(key, name, type, data)));
  }
  void QueryW(RegHandle key, std::u16string_view name) {
    uint32_t type = 0, size = 0;
    std::string data;
    const long rc = b_.QueryValueW(key, name, &type, &data, &size);
    std::string line = "queryW " + Printable(name) + ": " + std::to_string(rc);
    if (rc == 0) line += " type " + std::to_string(type) + " size " + std::to_string(size) + " " + Bytes(data);
    uint32_t sizeOnly = 0, typeOnly = 0;
    const long rc2 = b_.QueryValueW(key, name, &typeOnly, nullptr, &sizeOnly);
    line += " | info " + std::to_string(rc2);
    if (rc2 == 0) line += " type " + std::to_string(typeOnly) + " size " + std::to_string(sizeOnly);
    Note(line);
  }
  void EnumKeysW(RegHandle key, const char* label) {
    std::string line = std::string("keysW of ") + label + ":";
    for (uint32_t i = 0;; ++i) {
      std::u16string name;
      const long rc = b_.EnumKeyW(key, i, &name);
      if (rc != 0) {
        line += " end " + std::to_string(rc);
        break;
      }
      line += " " + Printable(name);
    }
    Note(line);
  }
  void EnumValuesW(RegHandle key, const char* label) {
    std::string line = std::string("valuesW of ") + label + ":";
    for (uint32_t i = 0;; ++i) {
      std::u16string name;
      const long rc = b_.EnumValueW(key, i, &name);
      if (rc != 0) {
        line += " end " + std::to_string(rc);
        break;
      }
      line += " " + Printable(name);
    }
    Note(line);
  }

  void Flush(RegHandle key, const char* label) { Note(std::string("flush ") + label + ": " + std::to_string(b_.FlushKey(key))); }

  // Uppercase hex without leading zeros, for example 255 gives "FF". The mask-derived key names in
  // the access-mask test use the same form.
  static std::string Hex(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%X", v);
    return buf;
  }
  // Data of up to 32 bytes is written as hex pairs, for example "x\0" gives <7800>. Longer data is
  // written as its size and a checksum.
  static std::string Bytes(std::string_view data) {
    if (data.size() > 32) {
      // Long data by size and a checksum, to keep a failure readable.
      uint32_t hash = 2166136261u;
      for (unsigned char c : data) hash = (hash ^ c) * 16777619u;
      return "<" + std::to_string(data.size()) + " bytes, FNV " + Hex(hash) + ">";
    }
    std::string out = "<";
    char buf[4];
    for (unsigned char c : data) {
      std::snprintf(buf, sizeof buf, "%02X", c);
      out += buf;
    }
    return out + ">";
  }
  static std::string Printable(std::u16string_view name) {
    if (name.size() > 40) return "(" + std::to_string(name.size()) + " units)";
    std::string out = "\"";
    for (const char16_t c : name) {
      if (c >= 0x20 && c < 0x7F) {
        out += static_cast<char>(c);
      } else {
        char buf[12];
        std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(c));
        out += buf;
      }
    }
    return out + "\"";
  }
  // The byte form escapes as \xNN and adds no quotes; Label adds them where a name is shown in
  // place of a label.
  static std::string Printable(std::string_view name) {
    if (name.size() > 40) return "(" + std::to_string(name.size()) + " bytes)";
    std::string out;
    for (unsigned char c : name) {
      if (c >= 0x20 && c < 0x7F) {
        out += static_cast<char>(c);
      } else {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\x%02X", c);
        out += buf;
      }
    }
    return out;
  }

 private:
  // A label replaces the name entirely, which keeps names hundreds or thousands of characters long
  // out of the transcript.
  static std::string Label(std::string_view name, const char* label) {
    return label ? std::string(label) : "\"" + Printable(name) + "\"";
  }

  RegistryBackend& b_;
  // The scratch key handle that scenarios build below; the recorder never closes it.
  RegHandle base_;
  // The transcript so far, grown only by Note.
  std::string out_;
};

using TScenario = std::function<void(TRecorder&)>;

// Removes a key and everything below it, the NT way: subkeys first.
void DeleteTree(RegistryBackend& b, RegHandle parent, const std::string& name) {
  RegHandle h = 0;
  if (b.OpenKey(parent, name, kKEY_ALL_ACCESS, &h) == 0) {
    std::string sub;
    while (b.EnumKey(h, 0, &sub) == 0) {
      const std::size_t before = sub.size();
      DeleteTree(b, h, sub);
      std::string again;
      // If index 0 still shows the same name after the recursive delete, the subkey could not be
      // removed, and the loop stops instead of spinning.
      if (b.EnumKey(h, 0, &again) == 0 && again == sub && before == again.size()) break;  // cannot delete
    }
    b.CloseKey(h);
  }
  // The delete is attempted even if the open failed, and its result is ignored.
  b.DeleteKey(parent, name);
}

std::string ScratchName() {
  std::random_device rd;
  // A random number together with the process id keeps concurrent runs and leftovers from earlier
  // runs from sharing a key.
  return "HivetrimmerContract" + std::to_string(rd()) + "-" + std::to_string(::GetCurrentProcessId());
}

// Runs a scenario below a fresh key of HKEY_CURRENT_USER on backend.
std::string RunOn(RegistryBackend& backend, const TScenario& scenario) {
  const std::string scratch = "Software\\" + ScratchName();
  RegHandle base = 0;
  bool created = false;
  // The key must be new, since an existing key could hold subkeys or values that would change the
  // transcript. On failure the transcript is empty.
  if (backend.CreateKey(kHKEY_CURRENT_USER, scratch, kKEY_ALL_ACCESS, &base, &created) != 0 || !created) {
    ADD_FAILURE() << "cannot make the scratch key " << scratch;
    return {};
  }
  TRecorder recorder(backend, base);
  scenario(recorder);
  // The base handle is closed before the tree is removed, so the deletion does not run against a
  // handle the scenario still holds.
  backend.CloseKey(base);
  RegHandle software = 0;
  if (backend.OpenKey(kHKEY_CURRENT_USER, "Software", kKEY_ALL_ACCESS, &software) == 0) {
    // Dropping the first 9 characters ("Software" and its backslash) makes the name relative to
    // the opened Software key.
    DeleteTree(backend, software, scratch.substr(9));
    backend.CloseKey(software);
  }
  return recorder.Transcript();
}

// Since every note ends in a newline, the split gives exactly one entry per note and no empty last
// line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// A line where the two are known to answer differently (the README lists
// each with its reason): either Wine's advapi32 answers otherwise than
// Windows and the hive store answers as Windows does (accepted only under
// Wine), or the hive store keeps a behaviour of its own (accepted always).
struct TKnownDifference {
  std::string store;  // the hive store's line
  std::string system; // advapi32's line
  // Defaults to accepting the difference only under Wine; a false value marks a behaviour of the
  // store that is accepted everywhere.
  bool wineOnly = true;
};

// The scenario on both backends; the transcripts must match line by line,
// except for the listed differences.
void ExpectSameOnBoth(const TScenario& scenario, const std::vector<TKnownDifference>& known = {}) {
  // The system registry runs first, then the store in a fresh temporary folder, each with its own
  // scratch key, so the two runs share nothing.
  std::unique_ptr<RegistryBackend> system = OpenWin32Registry();
  const std::string onSystem = RunOn(*system, scenario);
  test::TTempDir folder;
  std::string error;
  std::unique_ptr<THiveStore> store = OpenHiveStore(folder.File("store"), &error);
  ASSERT_TRUE(store) << error;
  const std::string onStore = RunOn(*store, scenario);
  // An empty system transcript means the scratch key could not be made, and nothing could be
  // compared.
  ASSERT_FALSE(onSystem.empty());

  const std::vector<std::string> a = Lines(onStore), b = Lines(onSystem);
  // Line counts must agree before any pairing; on a mismatch both full transcripts are printed.
  ASSERT_EQ(a.size(), b.size()) << "hive store:\n" << onStore << "advapi32:\n" << onSystem;
  const bool wine = test::RunningUnderWine();
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] == b[i]) continue;
    bool listed = false;
    for (const TKnownDifference& d : known)
      listed = listed || ((wine || !d.wineOnly) && a[i] == d.store && b[i] == d.system);
    EXPECT_TRUE(listed) << "line " << i + 1 << "\n  hive store: " << a[i] << "\n  advapi32:   " << b[i];
  }
}

// The list ends with the empty mask 0, which asks for no rights at all.
constexpr uint32_t kMasks[] = {kKEY_ALL_ACCESS, kKEY_WRITE_ACCESS, kKEY_READ, kKEY_WRITE, kKEY_QUERY_VALUE,
                               kKEY_SET_VALUE, kKEY_ENUMERATE_SUB_KEYS, kKEY_CREATE_SUB_KEY, 0};

// For each mask the key is created, closed and created again, so the transcript shows " new" and
// then " existing". It is then opened, and each operation is tried on the opened handle to show
// what that mask allows. The key name comes from the mask, for example 0 gives "k0".
TEST(RegistryContract, OpenAndCreateWithEachAccessMask) {
  ExpectSameOnBoth([](TRecorder& r) {
    for (uint32_t mask : kMasks) {
      const std::string name = "k" + TRecorder::Hex(mask);
      const RegHandle made = r.Create(r.base(), name, mask);
      r.Close(made);
      const RegHandle again = r.Create(r.base(), name, mask);
      const RegHandle opened = r.Open(r.base(), name, mask);
      if (opened) {
        // What each mask allows on the handle it gave.
        r.Set(opened, "v", kREG_SZ, std::string("x\0", 2));
        r.Query(opened, "v");
        r.EnumKeys(opened, name.c_str());
        r.EnumValues(opened, name.c_str());
        r.Info(opened, name.c_str());
        // Creating a child under the opened handle shows whether the mask grants the right to make
        // subkeys.
        const RegHandle child = r.Create(opened, "child", kKEY_READ);
        r.Close(child);
        r.Close(opened);
      }
      r.Close(again);
    }
  }, {
    // Windows wants KEY_QUERY_VALUE for RegQueryInfoKey; Wine asks for none.
    {"info k20006: 5", "info k20006: 0 keys 0 longest 0 values 1 longest name 1 longest data 4"},
    {"info k2: 5", "info k2: 0 keys 0 longest 0 values 1 longest name 1 longest data 4"},
    {"info k8: 5", "info k8: 0 keys 0 longest 0 values 0 longest name 0 longest data 0"},
    {"info k4: 5", "info k4: 0 keys 0 longest 0 values 0 longest name 0 longest data 0"},
    {"info k0: 5", "info k0: 0 keys 0 longest 0 values 0 longest name 0 longest data 0"},
  });
}

TEST(RegistryContract, PathsMissingKeysAndNewHandles) {
  ExpectSameOnBoth([](TRecorder& r) {
    // A missing key and a path below a missing key, both as the result code only.
    r.Open(r.base(), "missing", kKEY_READ);
    r.Open(r.base(), "missing\\below", kKEY_READ);
    // Creating a three-level path in one call creates the intermediate keys; the next call then
    // finds "a\\b" existing.
    r.Close(r.Create(r.base(), "a\\b\\c", kKEY_ALL_ACCESS));
    r.Close(r.Create(r.base(), "a\\b", kKEY_ALL_ACCESS));
    // An empty name opens a new handle to the same key, as the enumeration below shows.
    const RegHandle self = r.Open(r.base(), "", kKEY_READ);
    r.EnumKeys(self, "the base through a new handle");
    r.Close(self);
    // Variants of the same path with different case, trailing, doubled or leading backslashes,
    // forward slashes and dot parts. The transcript records what each backend makes of them.
    for (const char* path : {"A\\B\\C", "a\\b\\", "a\\\\b", "\\a", "a\\b\\c\\", "a/b", "a\\.\\b", "a\\..\\a"})
      r.Close(r.Open(r.base(), path, kKEY_READ));
    // The same odd forms in Create show which of them make keys with literal names, visible in the
    // final listing.
    for (const char* path : {"d\\\\e", "f\\", "g/h", "i\\.\\j"}) r.Close(r.Create(r.base(), path, kKEY_ALL_ACCESS));
    r.EnumKeys(r.base(), "base");
  });
}

TEST(RegistryContract, DeletingKeys) {
  ExpectSameOnBoth([](TRecorder& r) {
    r.Close(r.Create(r.base(), "p\\q", kKEY_ALL_ACCESS));
    // "p" still has a subkey, so this records how deleting a non-empty key answers.
    r.DeleteKey(r.base(), "p");  // has a subkey
    // Deleting through a path in other case shows that the lookup ignores case.
    r.DeleteKey(r.base(), "P\\Q");
    r.DeleteKey(r.base(), "p\\q");  // gone already
    r.DeleteKey(r.base(), "none");
    r.DeleteKey(r.base(), "p\\none\\deeper");
    // A key deleted while a handle to it is open.
    const RegHandle held = r.Create(r.base(), "held", kKEY_ALL_ACCESS);
    r.Set(held, "v", kREG_DWORD, std::string("\1\0\0\0", 4));
    r.DeleteKey(r.base(), "held");
    r.Query(held, "v");
    r.Set(held, "w", kREG_DWORD, std::string("\2\0\0\0", 4));
    r.EnumKeys(held, "deleted key");
    r.EnumValues(held, "deleted key");
    r.Info(held, "deleted key");
    r.Close(r.Create(held, "child", kKEY_ALL_ACCESS));
    r.Close(held);
    r.EnumKeys(r.base(), "base");
  });
}

TEST(RegistryContract, EveryValueType) {
  struct TValue {
    const char* name;
    uint32_t type;
    std::string data;
  };
  // The table covers empty data, strings with and without the final NUL, inner NULs, DWORDs of the
  // wrong size, an unknown type number and the unnamed default value.
  const TValue values[] = {
      {"none", kREG_NONE, std::string("\1\2", 2)},
      {"none empty", kREG_NONE, ""},
      {"sz", kREG_SZ, std::string("text\0", 5)},
      {"sz without nul", kREG_SZ, "text"},
      {"sz empty", kREG_SZ, ""},
      {"sz just nul", kREG_SZ, std::string("\0", 1)},
      {"sz inner nul", kREG_SZ, std::string("a\0b\0", 4)},
      {"sz 1252", kREG_SZ, std::string("caf\xE9 \x80\0", 7)},
      {"expand", kREG_EXPAND_SZ, std::string("%PATH%;x\0", 9)},
      {"binary", kREG_BINARY, std::string("\0\xFF\x10", 3)},
      {"binary empty", kREG_BINARY, ""},
      {"dword", kREG_DWORD, std::string("\x78\x56\x34\x12", 4)},
      {"dword short", kREG_DWORD, std::string("\1\2", 2)},
      {"dword long", kREG_DWORD, std::string("\1\2\3\4\5\6", 6)},
      {"dword empty", kREG_DWORD, ""},
      {"big endian", kREG_DWORD_BIG_ENDIAN, std::string("\x12\x34\x56\x78", 4)},
      {"multi", kREG_MULTI_SZ, std::string("a\0bc\0\0", 6)},
      {"multi odd", kREG_MULTI_SZ, std::string("a\0b", 3)},
      {"link", kREG_LINK, std::string("\\\0R\0", 4)},
      {"qword", kREG_QWORD, std::string("\1\2\3\4\5\6\7\x08", 8)},
      {"odd type", 0x1234, "xyz"},
      {"", kREG_SZ, std::string("default\0", 8)},
  };
  ExpectSameOnBoth([&values](TRecorder& r) {
    const RegHandle k = r.Create(r.base(), "types", kKEY_ALL_ACCESS);
    // All values are set before any is queried, so each query sees the complete key.
    for (const TValue& v : values) r.Set(k, v.name, v.type, v.data);
    for (const TValue& v : values) r.Query(k, v.name);
    r.Query(k, "missing");
    r.Info(k, "types");
    // Replacing a value's type and data.
    r.Set(k, "sz", kREG_DWORD, std::string("\5\0\0\0", 4));
    r.Query(k, "SZ");
    r.DeleteValue(k, "Sz");
    // The first delete removes "sz" through other case, so this second one records the answer for
    // a value that is already gone.
    r.DeleteValue(k, "sz");
    r.DeleteValue(k, "");
    r.Query(k, "");
    r.Info(k, "types after deleting");
    r.Close(k);
  }, {
    // RegSetValueExA adds the NUL a string lacks when the byte after the
    // data is zero (as after every C string); the store keeps the bytes it
    // is given. The program's own writes always include the NUL.
    {"query \"sz without nul\": 0 type 1 size 4 <74657874> | info 0 type 1 size 4",
     "query \"sz without nul\": 0 type 1 size 5 <7465787400> | info 0 type 1 size 5", false},
    {"query \"multi odd\": 0 type 7 size 3 <610062> | info 0 type 7 size 3",
     "query \"multi odd\": 0 type 7 size 4 <61006200> | info 0 type 7 size 4", false},
  });
}

TEST(RegistryContract, EnumerationAndKeyInfo) {
  ExpectSameOnBoth([](TRecorder& r) {
    const RegHandle k = r.Create(r.base(), "list", kKEY_ALL_ACCESS);
    // Names differ in case, start with digits or an underscore, or hold a byte above 127, so the
    // listing shows the order both backends use.
    for (const char* name : {"beta", "Alpha", "gamma", "alpha2", "_x", "1", "\xE9t\xE9", "Zed"}) r.Close(r.Create(k, name, kKEY_READ));
    for (const char* name : {"vb", "VA", "vc", "longer value name"}) r.Set(k, name, kREG_SZ, std::string("0123456789\0", 11));
    // 300 bytes is above the 32-byte limit of Bytes, so a query would print this value as size and
    // checksum; here it feeds the longest-data figure in Info.
    r.Set(k, "big", kREG_BINARY, std::string(300, 'x'));
    r.EnumKeys(k, "list");
    r.EnumValues(k, "list");
    r.Info(k, "list");
    // Deleting a key and a value in the middle of the lists shows how the later entries shift.
    r.DeleteKey(k, "gamma");
    r.DeleteValue(k, "big");
    r.EnumKeys(k, "list after deleting");
    r.Info(k, "list after deleting");
    r.Flush(k, "list");
    r.Close(k);
  });
}

TEST(RegistryContract, NamesWithOddCharacters) {
  ExpectSameOnBoth([](TRecorder& r) {
    const RegHandle k = r.Create(r.base(), "odd", kKEY_ALL_ACCESS);
    // Each name is used both as a subkey and as a value name, then queried back.
    for (const char* name : {"with space", " lead", "trail ", "quote\"in", "eq=ual", "[brackets]", "semi;colon",
                             "at@", "hash#", "caf\xE9", "\xC9T\xC9", "tab\tin", "new\nline", "%var%", "\x7F"}) {
      r.Close(r.Create(k, name, kKEY_READ));
      r.Set(k, name, kREG_SZ, std::string("v\0", 2));
      r.Query(k, name);
    }
    // Backslashes are allowed in value names, not in key names.
    r.Set(k, "back\\slash", kREG_SZ, std::string("b\0", 2));
    r.Query(k, "back\\slash");
    r.Query(k, "BACK\\SLASH");
    // Case-insensitive, case-preserving, also for accented letters.
    r.Close(r.Open(k, "CAF\xC9", kKEY_READ));
    r.Close(r.Open(k, "\xE9t\xE9", kKEY_READ));
    r.Query(k, "CAF\xC9");
    r.EnumKeys(k, "odd");
    r.EnumValues(k, "odd");
    r.Close(k);
  });
}

TEST(RegistryContract, LengthLimits) {
  ExpectSameOnBoth([](TRecorder& r) {
    const RegHandle k = r.Create(r.base(), "limits", kKEY_ALL_ACCESS);
    // Key names around the length limit; the label stands in for the long name in each line.
    for (std::size_t length : {254u, 255u, 256u, 300u}) {
      const std::string name(length, 'k');
      const std::string label = "key of " + std::to_string(length);
      r.Close(r.Create(k, name, kKEY_READ, label.c_str()));
      r.Close(r.Open(k, name, kKEY_READ, label.c_str()));
    }
    // Value names around their own limit, from 255 up to 16384 characters.
    for (std::size_t length : {255u, 256u, 16383u, 16384u}) {
      const std::string name(length, 'v');
      const std::string label = "value of " + std::to_string(length);
      r.Set(k, name, kREG_SZ, std::string("x\0", 2), label.c_str());
      r.Query(k, name, label.c_str());
    }
    r.Info(k, "limits");
    // A 1 << 20 byte value is 1048576 bytes, which the second Info reports as the longest data.
    r.Set(k, "large", kREG_BINARY, std::string(1 << 20, '\x5A'), "large");
    r.Info(k, "limits");
    r.Close(k);
  }, {
    // Windows allows key names of at most 255 characters; Wine takes 256
    // and answers ERROR_MORE_DATA beyond.
    {"create key of 256 20019: 87", "create key of 256 20019: 0 new"},
    {"open key of 256 20019: 2", "open key of 256 20019: 0"},
    {"create key of 300 20019: 87", "create key of 300 20019: 234"},
    {"open key of 300 20019: 2", "open key of 300 20019: 234"},
    {"info limits: 0 keys 2 longest 255 values 3 longest name 16383 longest data 4",
     "info limits: 0 keys 3 longest 256 values 3 longest name 16383 longest data 4"},
    {"info limits: 0 keys 2 longest 255 values 4 longest name 16383 longest data 1048576",
     "info limits: 0 keys 3 longest 256 values 4 longest name 16383 longest data 1048576"},
  });
}

// UTF-16 text as the bytes a "W" call stores, without a final NUL.
std::string Utf16Bytes(std::u16string_view text) {
  std::string out;
  for (const char16_t c : text) {
    out += static_cast<char>(c & 0xFF);
    out += static_cast<char>(c >> 8);
  }
  return out;
}

// Names beyond the ANSI code page: Cyrillic, Greek, CJK, a character
// outside the basic plane (a surrogate pair), Latin with and without
// accents that windows-1252 holds, and a lone surrogate.
const std::u16string kWideNames[] = {
    u"\u041A\u043B\u044E\u0447",  // Ключ
    u"\u03A3\u03BF\u03C6\u03AF\u03B1",
    u"\u952E\u540D",
    u"smile \U0001F600",
    u"caf\u00E9",
    u"\u0130stanbul",  // dotted capital I
    u"half \xD800 pair",
};

TEST(RegistryContract, WideNamesAndData) {
  ExpectSameOnBoth([](TRecorder& r) {
    // The key name itself is outside ASCII and is reopened through a wide call in other case.
    const RegHandle k = r.CreateW(r.base(), u"wide \u0416", kKEY_ALL_ACCESS);
    for (const std::u16string& name : kWideNames) {
      r.Close(r.CreateW(k, name, kKEY_READ));
      // The data is the name followed by "!" in UTF-16, plus two zero bytes as the wide NUL.
      r.SetW(k, name, kREG_SZ, Utf16Bytes(name + u"!") + std::string(2, '\0'));
      r.QueryW(k, name);
    }
    r.EnumKeysW(k, "wide");
    r.EnumValuesW(k, "wide");
    r.Info(k, "wide");
    // The same names read through the "A" calls, in the ANSI code page.
    r.EnumKeys(k, "wide through A");
    r.EnumValues(k, "wide through A");
    r.Query(k, "caf\xE9");
    r.Query(k, "?????");
    r.Close(r.Open(k, "CAF\xC9", kKEY_READ));
    // The lowercase form of the key's last letter finds the key, which shows that case folding
    // applies to wide names.
    r.Close(r.OpenW(r.base(), u"WIDE \u0436", kKEY_READ));
    r.Close(k);
  }, {
    // The "A" calls of Windows (and Wine) map a character the code page
    // lacks to a look-alike ("best fit"); the store writes "?", as the
    // program's own conversions do, so that a name read through an "A"
    // call never names another key.
    {"keys of wide through A: [caf\\xE9] [half ? pair] [smile ??] [?stanbul] [?????] [????] [??] end 259",
     "keys of wide through A: [caf\\xE9] [half ? pair] [smile ??] [Istanbul] [S?f?a] [????] [??] end 259", false},
    {"values of wide through A: [caf\\xE9] [half ? pair] [smile ??] [?stanbul] [?????] [????] [??] end 259",
     "values of wide through A: [caf\\xE9] [half ? pair] [smile ??] [Istanbul] [S?f?a] [????] [??] end 259", false},
  });
}

TEST(RegistryContract, WideNamesCompareWithoutCase) {
  ExpectSameOnBoth([](TRecorder& r) {
    // Each pair is created in both cases and then set and queried across cases. A second key or a
    // lost value would show in the final listings.
    const RegHandle k = r.Create(r.base(), "case", kKEY_ALL_ACCESS);
    // Each pair differs only in case; the second finds the first.
    const std::pair<std::u16string, std::u16string> pairs[] = {
        {u"\u0434\u043E\u043C", u"\u0414\u041E\u041C"},  // дом / ДОМ
        {u"\u03C3\u03AC", u"\u03A3\u0386"},
        {u"\u00E4rger", u"\u00C4RGER"},
        {u"\u01C6", u"\u01C4"},  // dž / DŽ
        {u"\u0101b", u"\u0100B"},
        {u"\uFF41", u"\uFF21"},  // full-width a / A
    };
    for (const auto& [lower, upper] : pairs) {
      r.Close(r.CreateW(k, lower, kKEY_READ));
      r.Close(r.CreateW(k, upper, kKEY_READ));
      r.SetW(k, lower, kREG_DWORD, std::string("\1\0\0\0", 4));
      r.QueryW(k, upper);
      r.SetW(k, upper, kREG_DWORD, std::string("\2\0\0\0", 4));
      r.QueryW(k, lower);
    }
    // Neither "ß" and "SS" nor a final and a middle sigma are one name.
    for (const auto& [a, b] : {std::pair<std::u16string, std::u16string>{u"stra\u00DFe", u"STRASSE"},
                               {u"\u03C2", u"\u03C3"}}) {
      r.Close(r.CreateW(k, a, kKEY_READ));
      r.Close(r.CreateW(k, b, kKEY_READ));
    }
    // The listing shows how many keys the case pairs and the two not-equal pairs produced.
    r.EnumKeysW(k, "case");
    r.EnumValuesW(k, "case");
    r.Close(k);
  });
}

TEST(RegistryContract, WideDataAsStored) {
  struct TValue {
    std::u16string name;
    uint32_t type;
    std::string data;
  };
  // Covers UTF-16 strings without a final NUL, with an odd byte count or with a lone surrogate,
  // and several types whose data is stored as given.
  const TValue values[] = {
      {u"sz", kREG_SZ, Utf16Bytes(u"\u041F\u0440\u0438") + std::string(2, '\0')},
      {u"sz without nul", kREG_SZ, Utf16Bytes(u"abc")},
      {u"sz odd bytes", kREG_SZ, Utf16Bytes(u"ab") + "c"},
      {u"sz empty", kREG_SZ, ""},
      {u"sz lone surrogate", kREG_SZ, Utf16Bytes(u"x\xDC00y") + std::string(2, '\0')},
      {u"expand", kREG_EXPAND_SZ, Utf16Bytes(u"%TEMP%\\\u00FC") + std::string(2, '\0')},
      {u"multi", kREG_MULTI_SZ, Utf16Bytes(std::u16string(u"\u03B1\0\u03B2\0\0", 5))},
      {u"multi odd", kREG_MULTI_SZ, Utf16Bytes(u"a") + "b"},
      {u"binary", kREG_BINARY, std::string("\xFF\0\x01", 3)},
      {u"dword", kREG_DWORD, std::string("\x01\x02\x03\x04", 4)},
      {u"qword", kREG_QWORD, std::string("\1\2\3\4\5\6\7\x08", 8)},
      {u"none", kREG_NONE, Utf16Bytes(u"n")},
      {u"", kREG_SZ, Utf16Bytes(u"default \u20AC") + std::string(2, '\0')},
  };
  ExpectSameOnBoth([&values](TRecorder& r) {
    const RegHandle k = r.Create(r.base(), "wide data", kKEY_ALL_ACCESS);
    for (const TValue& v : values) r.SetW(k, v.name, v.type, v.data);
    for (const TValue& v : values) r.QueryW(k, v.name);
    // The same values through RegQueryValueExA: strings in the ANSI code
    // page, everything else as stored.
    for (const TValue& v : values) {
      std::string ansi;
      // Every value name in the table is ASCII, so taking the low byte of each unit gives the same
      // name for the "A" call.
      for (const char16_t c : v.name) ansi += static_cast<char>(c);
      r.Query(k, ansi);
    }
    r.Info(k, "wide data");
    // A string written through the "A" call, read through the "W" call.
    r.Set(k, "ansi", kREG_SZ, std::string("\xE9\x80\0", 3));
    r.QueryW(k, u"ansi");
    r.Set(k, "ansi multi", kREG_MULTI_SZ, std::string("a\0\xFC\0\0", 5));
    r.QueryW(k, u"ansi multi");
    r.DeleteValueW(k, u"SZ");
    // The case-differing delete before this one already removed "sz", so this records the answer
    // for a missing value.
    r.DeleteValueW(k, u"sz");
    r.DeleteValueW(k, u"");
    r.QueryW(k, u"");
    r.Close(k);
  }, {
    // Best fit again (see WideNamesAndData): alpha and beta are "a" and
    // "\xDF" to Windows' "A" call, "?" to the store.
    {"query \"multi\": 0 type 7 size 5 <3F003F0000> | info 0 type 7 size 5",
     "query \"multi\": 0 type 7 size 5 <6100DF0000> | info 0 type 7 size 5", false},
  });
}

TEST(RegistryContract, DeletingKeysThroughWideCalls) {
  ExpectSameOnBoth([](TRecorder& r) {
    const std::u16string parent = u"\u0440\u043E\u0434";
    r.Close(r.CreateW(r.base(), parent + u"\\\u0434\u0438\u0442\u044F", kKEY_ALL_ACCESS));
    // The parent still has its child, so this records how deleting a non-empty key answers through
    // the wide call.
    r.DeleteKeyW(r.base(), parent);
    // The path in uppercase Cyrillic removes the child, which shows case folding in the delete
    // path.
    r.DeleteKeyW(r.base(), u"\u0420\u041E\u0414\\\u0414\u0418\u0422\u042F");
    r.DeleteKeyW(r.base(), parent + u"\\none");
    // Once the child is gone, the parent can be deleted, and the next open records that it is
    // missing.
    r.DeleteKeyW(r.base(), parent);
    r.OpenW(r.base(), parent, kKEY_READ);
    r.DeleteValueW(r.base(), u"\u043D\u0435\u0442");
    r.EnumKeysW(r.base(), "base");
  });
}

TEST(RegistryContract, PredefinedRootsAndBadHandles) {
  ExpectSameOnBoth([](TRecorder& r) {
    // Each predefined root is opened with an empty name and with a path that does not exist.
    for (RegHandle root : {kHKEY_CLASSES_ROOT, kHKEY_CURRENT_USER, kHKEY_LOCAL_MACHINE, kHKEY_USERS,
                           kHKEY_CURRENT_CONFIG}) {
      r.Note("root " + TRecorder::Hex(static_cast<uint32_t>(root)));
      r.Close(r.Open(root, "", kKEY_READ));
      r.Close(r.Open(root, "Software\\HivetrimmerNoSuchKey", kKEY_READ));
    }
    r.Note("invalid root");
    // An invalid root value and a zero handle record how each backend rejects bad parents.
    r.Open(kInvalidRootKey, "Software", kKEY_READ);
    r.Open(0, "Software", kKEY_READ);
    // A path that begins with "\".
    r.Open(kHKEY_CURRENT_USER, "\\Software", kKEY_READ);
    r.Create(r.base(), "\\lead", kKEY_ALL_ACCESS);
    // Closing a predefined root does nothing and succeeds.
    r.CloseChecked(kHKEY_CURRENT_USER, "HKEY_CURRENT_USER");
    r.Close(r.Open(kHKEY_CURRENT_USER, "Software", kKEY_READ));
  });
}

TEST(RegistryContract, ClassesRootIsTheMachinesClasses) {
  ExpectSameOnBoth([](TRecorder& r) {
    // A key made below HKEY_CLASSES_ROOT shows in HKLM\Software\Classes.
    const std::string name = "HivetrimmerContract.ext" + std::to_string(::GetCurrentProcessId());
    // The key is created through the classes root and must then appear, be deleted and be missing
    // through the machine's Software\Classes path. The pid in the name keeps parallel runs apart.
    r.Close(r.Create(kHKEY_CLASSES_ROOT, name, kKEY_ALL_ACCESS, "class key"));
    r.Close(r.Open(kHKEY_LOCAL_MACHINE, "Software\\Classes\\" + name, kKEY_READ, "machine class key"));
    r.DeleteKey(kHKEY_LOCAL_MACHINE, "Software\\Classes\\" + name, "machine class key");
    r.Close(r.Open(kHKEY_CLASSES_ROOT, name, kKEY_READ, "class key"));
  });
}

}  // namespace
}  // namespace hv
