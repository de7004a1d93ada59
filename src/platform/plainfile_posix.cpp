// Opening and reading plain files with POSIX calls.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/plainfile_os.h"

namespace hv::os {

int OpenPlainDescriptor(const std::string& fileName, std::uint64_t limit, std::uint64_t* size, int* err,
                        std::string* reason) {
  // Each failure closes any descriptor already opened and reports errno with a reason meant to
  // follow the file name.
  auto fail = [&](int fd, int e, std::string why) {
    if (fd >= 0) ::close(fd);
    *err = e;
    *reason = std::move(why);
    return -1;
  };
  // Not blocking: opening a named pipe would otherwise wait for a writer.
  const int fd = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return fail(-1, errno, SystemReason(errno));
  struct stat st {};
  // fstat is called on the open descriptor rather than stat on the name, so the checks apply to
  // the very file that will be read.
  if (::fstat(fd, &st) != 0) return fail(fd, errno, SystemReason(errno));
  if (!S_ISREG(st.st_mode))
    return fail(fd, EINVAL, S_ISDIR(st.st_mode) ? " is a folder, not a file" : " is not a plain file");
  *size = static_cast<std::uint64_t>(st.st_size);
  if (*size > limit) return fail(fd, EFBIG, TooLargeReason(*size, limit));
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

std::ptrdiff_t ReadDescriptor(int fd, char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t n = ::read(fd, buffer, size);
    // A read cut off by a signal is retried; any other result is returned unchanged.
    if (n >= 0 || errno != EINTR) return n;
  }
}

void CloseDescriptor(int fd) { ::close(fd); }

std::FILE* DescriptorStream(int fd) { return ::fdopen(fd, "rb"); }

}  // namespace hv::os
