#pragma once
// Replacing a user's file safely, the one way every writer uses:
// - a symbolic link is followed, and the file it names is replaced (the link
//   stays a link);
// - a device or a named pipe is written directly as a stream, never replaced;
// - a plain file gets its new content in a temporary file beside it, which is
//   renamed over it only once complete, so a crash or a full disk leaves the
//   old file as it was; the temporary name stays within the system's limit
//   for a name, and a failed write never leaves the temporary file behind;
// - when the folder refuses a new file but the file itself may be written,
//   the file is written in place, after checking that the disk has room;
// - an over-size write (ulimit -f) is an error with the system's reason, not
//   a signal that ends the program.
// Temporary files of a writer that was killed are removed by the next save
// of the same file that succeeds.
#include <cstddef>
#include <string>
#include <string_view>

namespace hv {

class TSafeFileWriter {
 public:
  TSafeFileWriter() = default;
  ~TSafeFileWriter();  // abandons an uncommitted file
  TSafeFileWriter(const TSafeFileWriter&) = delete;
  TSafeFileWriter& operator=(const TSafeFileWriter&) = delete;

  // False with Error() set (the system's reason) when nothing can be written.
  bool Open(const std::string& target);
  bool Write(const void* data, std::size_t size);
  bool Write(std::string_view data) { return Write(data.data(), data.size()); }
  // Writes out and syncs a replacement without putting it in place yet, so
  // that several files can all be complete before the first one is
  // replaced; Commit then only renames. (Streams and in-place writes have
  // nothing to prepare.)
  bool Prepare();
  // Writes out, syncs and puts the new content in place. With keptFd, a
  // read-only descriptor of the file now at the target is handed over
  // (-1 when there is none, as for a device).
  bool Commit(int* keptFd = nullptr);
  void Abandon();
  const std::string& Error() const { return error_; }

 private:
  enum class TMode { Closed, Replace, Stream, InPlace };
  bool Fail(const std::string& what);
  bool Flush();
  bool CommitReplace(int* keptFd);
  bool CommitInPlace();

  TMode mode_ = TMode::Closed;
  int fd_ = -1;
  std::string target_;  // the file written: a symbolic link's final target
  std::string temp_;
  std::string pending_;  // bytes not yet written (all of them when in place)
  std::string error_;
};

// The temporary name a replacement of target uses before the random part:
// "<name>.hvtmp-", the name shortened when that would pass the limit.
std::string TemporaryNamePrefix(const std::string& target);

// Removes temporary files beside target that a killed writer left: those
// named by TemporaryNamePrefix (and, when olderPrefix is given, by
// "<name><olderPrefix>" with six more characters) that no running writer
// holds. Errors are ignored: a leftover is harmless.
void RemoveStaleTemporaries(const std::string& target, std::string_view olderPrefix = {});

}  // namespace hv
