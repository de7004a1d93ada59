#pragma once
// Reading outside files, the one way every reader uses: only a plain file of
// sane size is read. A folder, device, pipe or socket is refused at once (a
// pipe or /dev/zero would keep a reader waiting or growing for ever), and so
// is a file larger than its format can sensibly be.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace hv {

// Size limits per format.
inline constexpr std::uint64_t kDataFileLimit = 1ull << 30;   // binary and text data files
// .reg files and backup files: a day of undo records, each at most 64 MiB
inline constexpr std::uint64_t kRegFileLimit = 256ull << 20;
inline constexpr std::uint64_t kHiveFileLimit = 1ull << 30;   // the store's registry files
inline constexpr std::uint64_t kSmallFileLimit = 16ull << 20; // language packs, key lists, translations

struct TFileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using TFilePtr = std::unique_ptr<std::FILE, TFileCloser>;

// Opens fileName for reading when it is a plain file of at most limit bytes.
// Otherwise null, with *error "NAME is not a plain file", "NAME is a
// folder, not a file", "NAME is too large (N bytes; at most M)" or "NAME: "
// and the system's reason, and *errorNumber the errno (ENOENT for a missing file,
// EFBIG for one too large, EINVAL for one not plain).
TFilePtr OpenPlainFile(const std::string& fileName, std::uint64_t limit, std::string* error,
                       int* errorNumber = nullptr);

// The reason of such an error without the name in front, for callers that
// name the file themselves: "is not a plain file", "No such file or directory".
std::string ReasonWithoutName(const std::string& error, const std::string& fileName);

// The whole content of a plain file, under the same rules.
bool ReadPlainFile(const std::string& fileName, std::uint64_t limit, std::string* bytes, std::string* error,
                   int* errorNumber = nullptr);

}  // namespace hv
