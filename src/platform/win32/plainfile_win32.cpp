// Opening and reading plain files on Windows, with the CRT's own calls.
// Windows has no named pipes or devices in a folder, but a name such as
// "CON" or "\\.\pipe\x" still opens one; those are refused as not plain files.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>

#include "platform/plainfile_os.h"

namespace hv::os {

int OpenPlainDescriptor(const std::string& fileName, std::uint64_t limit, std::uint64_t* size, int* err,
                        std::string* reason) {
  auto fail = [&](int fd, int e, std::string why) {
    if (fd >= 0) ::_close(fd);
    *err = e;
    *reason = std::move(why);
    return -1;
  };
  // A folder cannot be opened at all on Windows; say what it is.
  struct _stat64 named {};
  if (::_stat64(fileName.c_str(), &named) == 0 && (named.st_mode & _S_IFMT) == _S_IFDIR)
    return fail(-1, EINVAL, " is a folder, not a file");
  const int fd = ::_open(fileName.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  if (fd < 0) return fail(-1, errno, SystemReason(errno));
  struct _stat64 st {};
  if (::_fstat64(fd, &st) != 0) return fail(fd, errno, SystemReason(errno));
  if ((st.st_mode & _S_IFMT) != _S_IFREG)
    return fail(fd, EINVAL, (st.st_mode & _S_IFMT) == _S_IFDIR ? " is a folder, not a file" : " is not a plain file");
  *size = static_cast<std::uint64_t>(st.st_size);
  if (*size > limit) return fail(fd, EFBIG, TooLargeReason(*size, limit));
  return fd;
}

std::ptrdiff_t ReadDescriptor(int fd, char* buffer, std::size_t size) {
  return ::_read(fd, buffer, static_cast<unsigned>(size < INT_MAX ? size : INT_MAX));
}

void CloseDescriptor(int fd) { ::_close(fd); }

std::FILE* DescriptorStream(int fd) { return ::_fdopen(fd, "rb"); }

}  // namespace hv::os
