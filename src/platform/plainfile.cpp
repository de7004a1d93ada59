/*
 * Holds the rules for reading plain files that every system shares. OpenChecked asks the system
 * layer for a descriptor to a plain file within the limit, and on failure builds a message that
 * starts with the file name. OpenPlainFile wraps that descriptor in a stdio stream. ReadPlainFile
 * reads the whole file in 64 KiB pieces and checks the limit again as it goes. ReasonWithoutName
 * strips the name back off such a message.
 */
#include "platform/plainfile.h"

#include <cerrno>
#include <cstring>

#include "platform/plainfile_os.h"

namespace hv {
namespace {

int OpenChecked(const std::string& fileName, std::uint64_t limit, std::string* error, int* errorNumber,
                std::uint64_t* size) {
  int err = 0;
  std::string reason;
  const int fd = os::OpenPlainDescriptor(fileName, limit, size, &err, &reason);
  if (fd < 0) {
    if (errorNumber) *errorNumber = err;
    if (error) *error = fileName + reason;
  }
  return fd;
}

}  // namespace

namespace os {

std::string SystemReason(int err) { return ": " + std::string(std::strerror(err)); }

std::string TooLargeReason(std::uint64_t size, std::uint64_t limit) {
  return " is too large (" + std::to_string(size) + " bytes; at most " + std::to_string(limit) + ")";
}

}  // namespace os

std::string ReasonWithoutName(const std::string& error, const std::string& fileName) {
  // Example: the error "a.reg: No such file" with the name "a.reg" gives "No such file"; an error
  // that does not start with the name only loses its leading colons and spaces.
  std::size_t from = error.starts_with(fileName) ? fileName.size() : 0;
  while (from < error.size() && (error[from] == ':' || error[from] == ' ')) ++from;
  return error.substr(from);
}

TFilePtr OpenPlainFile(const std::string& fileName, std::uint64_t limit, std::string* error, int* errorNumber) {
  std::uint64_t size = 0;
  const int fd = OpenChecked(fileName, limit, error, errorNumber, &size);
  if (fd < 0) return nullptr;
  std::FILE* file = os::DescriptorStream(fd);
  if (!file) {
    // errno is saved first because CloseDescriptor may change it.
    const int err = errno;
    os::CloseDescriptor(fd);
    if (errorNumber) *errorNumber = err;
    if (error) *error = fileName + os::SystemReason(err);
    return nullptr;
  }
  return TFilePtr(file);
}

bool ReadPlainFile(const std::string& fileName, std::uint64_t limit, std::string* bytes, std::string* error,
                   int* errorNumber) {
  bytes->clear();
  std::uint64_t size = 0;
  const int fd = OpenChecked(fileName, limit, error, errorNumber, &size);
  if (fd < 0) return false;
  // The size found when opening only sizes the buffer; the loop still reads until read returns 0.
  bytes->reserve(static_cast<std::size_t>(size));
  char buffer[65536];
  for (;;) {
    const std::ptrdiff_t n = os::ReadDescriptor(fd, buffer, sizeof buffer);
    if (n < 0 || bytes->size() + static_cast<std::size_t>(n) > limit) {
      // A file that grows past the limit while it is read counts as too large.
      const int err = n < 0 ? errno : EFBIG;
      os::CloseDescriptor(fd);
      bytes->clear();
      if (errorNumber) *errorNumber = err;
      if (error) *error = fileName + (n < 0 ? os::SystemReason(err) : " is too large");
      return false;
    }
    if (n == 0) break;
    bytes->append(buffer, static_cast<std::size_t>(n));
  }
  os::CloseDescriptor(fd);
  return true;
}

}  // namespace hv
