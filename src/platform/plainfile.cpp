#include "platform/plainfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace hv {
namespace {

int OpenChecked(const std::string& fileName, std::uint64_t limit, std::string* error, int* errorNumber,
                struct stat* st) {
  // reason follows the name: ": " and the system's words, or " is ...".
  auto fail = [&](int err, const std::string& reason) {
    if (errorNumber) *errorNumber = err;
    if (error) *error = fileName + reason;
    return -1;
  };
  auto system = [](int err) { return ": " + std::string(std::strerror(err)); };
  // Not blocking: opening a named pipe would otherwise wait for a writer.
  const int fd = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return fail(errno, system(errno));
  if (::fstat(fd, st) != 0) {
    const int err = errno;
    ::close(fd);
    return fail(err, system(err));
  }
  if (!S_ISREG(st->st_mode)) {
    ::close(fd);
    return fail(EINVAL, S_ISDIR(st->st_mode) ? " is a folder, not a file" : " is not a plain file");
  }
  if (static_cast<std::uint64_t>(st->st_size) > limit) {
    ::close(fd);
    return fail(EFBIG, " is too large (" + std::to_string(st->st_size) + " bytes; at most " + std::to_string(limit) +
                           ")");
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

}  // namespace

std::string ReasonWithoutName(const std::string& error, const std::string& fileName) {
  std::size_t from = error.starts_with(fileName) ? fileName.size() : 0;
  while (from < error.size() && (error[from] == ':' || error[from] == ' ')) ++from;
  return error.substr(from);
}

TFilePtr OpenPlainFile(const std::string& fileName, std::uint64_t limit, std::string* error, int* errorNumber) {
  struct stat st {};
  const int fd = OpenChecked(fileName, limit, error, errorNumber, &st);
  if (fd < 0) return nullptr;
  std::FILE* file = ::fdopen(fd, "rb");
  if (!file) {
    const int err = errno;
    ::close(fd);
    if (errorNumber) *errorNumber = err;
    if (error) *error = fileName + ": " + std::strerror(err);
    return nullptr;
  }
  return TFilePtr(file);
}

bool ReadPlainFile(const std::string& fileName, std::uint64_t limit, std::string* bytes, std::string* error,
                   int* errorNumber) {
  bytes->clear();
  struct stat st {};
  const int fd = OpenChecked(fileName, limit, error, errorNumber, &st);
  if (fd < 0) return false;
  bytes->reserve(static_cast<std::size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || bytes->size() + static_cast<std::size_t>(n) > limit) {
      // A file that grows past the limit while it is read counts as too large.
      const int err = n < 0 ? errno : EFBIG;
      ::close(fd);
      bytes->clear();
      if (errorNumber) *errorNumber = err;
      if (error) *error = fileName + (n < 0 ? ": " + std::string(std::strerror(err)) : " is too large");
      return false;
    }
    if (n == 0) break;
    bytes->append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return true;
}

}  // namespace hv
