// Reading outside files on Windows: the same rules as elsewhere, with the
// CRT's own calls. Windows has no named pipes or devices in a folder, but a
// name such as "CON" or "\\.\pipe\x" still opens one; those are refused as
// not plain files.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/plainfile.h"

namespace hv {
namespace {

int OpenChecked(const std::string& fileName, std::uint64_t limit, std::string* error, int* errorNumber,
                struct _stat64* st) {
  auto fail = [&](int err, const std::string& reason) {
    if (errorNumber) *errorNumber = err;
    if (error) *error = fileName + reason;
    return -1;
  };
  auto system = [](int err) { return ": " + std::string(std::strerror(err)); };
  // A folder cannot be opened at all on Windows; say what it is.
  struct _stat64 named {};
  if (::_stat64(fileName.c_str(), &named) == 0 && (named.st_mode & _S_IFMT) == _S_IFDIR)
    return fail(EINVAL, " is a folder, not a file");
  const int fd = ::_open(fileName.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  if (fd < 0) return fail(errno, system(errno));
  if (::_fstat64(fd, st) != 0) {
    const int err = errno;
    ::_close(fd);
    return fail(err, system(err));
  }
  if ((st->st_mode & _S_IFMT) != _S_IFREG) {
    ::_close(fd);
    return fail(EINVAL, (st->st_mode & _S_IFMT) == _S_IFDIR ? " is a folder, not a file" : " is not a plain file");
  }
  if (static_cast<std::uint64_t>(st->st_size) > limit) {
    ::_close(fd);
    return fail(EFBIG, " is too large (" + std::to_string(st->st_size) + " bytes; at most " + std::to_string(limit) +
                           ")");
  }
  return fd;
}

}  // namespace

std::string ReasonWithoutName(const std::string& error, const std::string& fileName) {
  std::size_t from = error.starts_with(fileName) ? fileName.size() : 0;
  while (from < error.size() && (error[from] == ':' || error[from] == ' ')) ++from;
  return error.substr(from);
}

TFilePtr OpenPlainFile(const std::string& fileName, std::uint64_t limit, std::string* error, int* errorNumber) {
  struct _stat64 st {};
  const int fd = OpenChecked(fileName, limit, error, errorNumber, &st);
  if (fd < 0) return nullptr;
  std::FILE* file = ::_fdopen(fd, "rb");
  if (!file) {
    const int err = errno;
    ::_close(fd);
    if (errorNumber) *errorNumber = err;
    if (error) *error = fileName + ": " + std::strerror(err);
    return nullptr;
  }
  return TFilePtr(file);
}

bool ReadPlainFile(const std::string& fileName, std::uint64_t limit, std::string* bytes, std::string* error,
                   int* errorNumber) {
  bytes->clear();
  struct _stat64 st {};
  const int fd = OpenChecked(fileName, limit, error, errorNumber, &st);
  if (fd < 0) return false;
  bytes->reserve(static_cast<std::size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    const int n = ::_read(fd, buffer, sizeof buffer);
    if (n < 0 || bytes->size() + static_cast<std::size_t>(n) > limit) {
      const int err = n < 0 ? errno : EFBIG;
      ::_close(fd);
      bytes->clear();
      if (errorNumber) *errorNumber = err;
      if (error) *error = fileName + (n < 0 ? ": " + std::string(std::strerror(err)) : " is too large");
      return false;
    }
    if (n == 0) break;
    bytes->append(buffer, static_cast<std::size_t>(n));
  }
  ::_close(fd);
  return true;
}

}  // namespace hv
