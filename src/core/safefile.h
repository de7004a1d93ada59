#pragma once
// Replacing a user's file safely: the new content goes to a temporary file
// in the same folder, which is renamed over the target only once complete.
#include <cstdio>
#include <string>

namespace hv {

class TSafeFileWriter {
 public:
  TSafeFileWriter() = default;
  ~TSafeFileWriter();  // abandons an uncommitted file
  TSafeFileWriter(const TSafeFileWriter&) = delete;
  TSafeFileWriter& operator=(const TSafeFileWriter&) = delete;

  // False with Error() set (the system's reason) when the folder refuses.
  bool Open(const std::string& target);
  bool Write(const void* data, std::size_t size);
  bool Write(const std::string& data) { return Write(data.data(), data.size()); }
  // Flushes, syncs and renames over the target.
  bool Commit();
  void Abandon();
  const std::string& Error() const { return error_; }

 private:
  bool Fail(const std::string& what);

  std::FILE* file_ = nullptr;
  std::string target_;
  std::string temp_;
  std::string error_;
};

}  // namespace hv
