/*
 * Writes a registry subtree as .reg text. ExportRegTree opens the start key for reading and hands
 * it to TExporter::Key. Key appends the key line and its value lines to the body, then descends
 * into each subkey depth-first, so parents come before children. A failure stops the walk with a
 * message naming the key or value, while a subkey that has vanished only adds a warning.
 * ExportRegKey puts the format's header in front of the body, encodes the text and writes the
 * file.
 */
#include "registry/regfile_export.h"

#include "platform/codepage.h"
#include "platform/safefile.h"
#include "registry/keypath.h"
#include "registry/regerror.h"
#include "registry/regfile_writer.h"
#include "registry/rootkeys.h"

namespace hv {
namespace {

// Closes a handle however the export ends.
struct HandleCloser {
  RegistryBackend& registry;
  RegHandle handle;
  ~HandleCloser() { registry.CloseKey(handle); }
};

class TExporter {
 public:
  TExporter(RegistryBackend& registry, RegHandle root, TRegFileFormat format, std::size_t limit, TRegExport* out)
      : registry_(registry), format_(format), limit_(limit), out_(out) {
    const std::string name = RootKeyName(root);
    // Each byte of the root name becomes one UTF-16 unit.
    rootName_.assign(name.begin(), name.end());
  }

  bool Key(RegHandle key, const std::u16string& path, std::string* error) {
    const std::string where = Utf16ToUtf8(JoinKeyName(rootName_, path));
    std::u16string line;
    std::string why;
    if (!RegKeyLineFor(format_, rootName_, path, false, &line, &why)) return Fail(where + ": " + why, error);
    Append(line);
    for (uint32_t i = 0;; ++i) {
      std::u16string name;
      std::string data;
      uint32_t type = kREG_NONE;
      long rc = registry_.EnumValueW(key, i, &name);
      if (rc == kERROR_NO_MORE_ITEMS) break;
      // The value is queried only after a successful enumeration; an error from either call is
      // caught by the same check below.
      if (rc == kERROR_SUCCESS) rc = registry_.QueryValueW(key, name, &type, &data, nullptr);
      if (rc != kERROR_SUCCESS) return Fail(where + ": " + RegFailureText(registry_, rc), error);
      if (!RegValueLine(format_, name, type, data, &line, &why))
        return Fail(where + ", value " + (name.empty() ? std::string("@") : "\"" + Utf16ToUtf8(name) + "\"") +
                        ": " + why,
                    error);
      Append(line);
    }
    Append({});
    // The size is checked after each key's values, so the body can pass limit by one key block
    // before the walk stops; a limit of 0 turns the check off.
    if (limit_ && out_->body.size() > limit_) return Fail(where + ": the subtree is too large to record", error);

    // All names are gathered before the walk descends, so enumeration of this key is finished
    // before any subkey is opened.
    std::vector<std::u16string> subkeys;
    for (uint32_t i = 0;; ++i) {
      std::u16string name;
      const long rc = registry_.EnumKeyW(key, i, &name);
      if (rc == kERROR_NO_MORE_ITEMS) break;
      if (rc != kERROR_SUCCESS) return Fail(where + ": " + RegFailureText(registry_, rc), error);
      subkeys.push_back(std::move(name));
    }
    for (const std::u16string& name : subkeys) {
      // Path "A" with subkey "B" gives "A\B"; under an empty path the name is used alone.
      const std::u16string subPath = path.empty() ? name : path + u"\\" + name;
      RegHandle sub = 0;
      const long rc = registry_.OpenKeyW(key, name, kKEY_READ, &sub);
      // A subkey that is gone between enumeration and open is skipped with a warning, and the
      // export still succeeds.
      if (rc == kERROR_FILE_NOT_FOUND) {
        out_->warnings.push_back(Utf16ToUtf8(JoinKeyName(rootName_, subPath)) +
                                 " skipped: " + RegFailureText(registry_, rc));
        continue;
      }
      if (rc != kERROR_SUCCESS)
        return Fail(Utf16ToUtf8(JoinKeyName(rootName_, subPath)) + ": " + RegFailureText(registry_, rc), error);
      // The closer releases sub when the iteration ends, whether the recursive call succeeds or
      // fails.
      HandleCloser closer{registry_, sub};
      if (!Key(sub, subPath, error)) return false;
    }
    return true;
  }

 private:
  static bool Fail(const std::string& message, std::string* error) {
    if (error) *error = message;
    return false;
  }
  void Append(std::u16string_view line) { out_->body.append(line).append(u"\r\n"); }

  RegistryBackend& registry_;
  TRegFileFormat format_;
  std::size_t limit_;
  TRegExport* out_;
  std::u16string rootName_;
};

}  // namespace

bool ExportRegTree(RegistryBackend& registry, RegHandle root, std::u16string_view path, TRegFileFormat format,
                   std::size_t limit, TRegExport* out, std::string* error) {
  *out = TRegExport{};
  // An unknown root has no name to write into key lines, so nothing is opened.
  if (RootKeyName(root).empty()) {
    if (error) *error = "unknown root key";
    return false;
  }
  const std::u16string normal = NormalKeyPath(path);
  RegHandle key = 0;
  const long rc = registry.OpenKeyW(root, normal, kKEY_READ, &key);
  if (rc != kERROR_SUCCESS) {
    const std::string name = RootKeyName(root);
    if (error)
      *error = Utf16ToUtf8(JoinKeyName(std::u16string(name.begin(), name.end()), normal)) + ": " +
               RegFailureText(registry, rc);
    return false;
  }
  HandleCloser closer{registry, key};
  return TExporter(registry, root, format, limit, out).Key(key, normal, error);
}

std::u16string RegFileText(TRegFileFormat format, std::u16string_view body) {
  std::u16string text = format == TRegFileFormat::Regedit4
                            ? std::u16string(kRegedit4Header.begin(), kRegedit4Header.end())
                            : std::u16string(kVersion5Header);
  text += u"\r\n\r\n";
  text += body;
  return text;
}

bool ExportRegKey(RegistryBackend& registry, RegHandle root, std::u16string_view path, TRegFileFormat format,
                  const std::string& fileName, std::vector<std::string>* warnings, std::string* error) {
  TRegExport exported;
  if (!ExportRegTree(registry, root, path, format, 0, &exported, error)) return false;
  if (warnings) *warnings = std::move(exported.warnings);
  std::string bytes;
  // Encoding fails when the text cannot be represented in the ANSI code page.
  if (!EncodeRegText(format, RegFileText(format, exported.body), &bytes)) {
    if (error) *error = "the text cannot be written in the ANSI code page";
    return false;
  }
  TSafeFileWriter writer;
  // Open, Write and Commit run in order and stop at the first failure; the writer's own error text
  // is passed on.
  if (!writer.Open(fileName) || !writer.Write(bytes) || !writer.Commit()) {
    if (error) *error = writer.Error();
    return false;
  }
  return true;
}

}  // namespace hv
