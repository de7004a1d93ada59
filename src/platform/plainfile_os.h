#pragma once
// What reading a plain file asks of the system: plainfile.cpp holds the
// rules every system shares, plainfile_posix.cpp and win32/plainfile_win32.cpp
// the calls that differ.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace hv::os {

// A descriptor open for reading when fileName is a plain file of at most
// limit bytes, its size in *size. Otherwise -1, with *err the errno and
// *reason what follows the name: ": " and the system's words, or " is ...".
int OpenPlainDescriptor(const std::string& fileName, std::uint64_t limit, std::uint64_t* size, int* err,
                        std::string* reason);
// Bytes read, 0 at the end, -1 on an error (errno says which).
std::ptrdiff_t ReadDescriptor(int fd, char* buffer, std::size_t size);
void CloseDescriptor(int fd);
// A stream reading the descriptor, which it then owns; null on failure.
std::FILE* DescriptorStream(int fd);

// The reasons both systems give.
std::string SystemReason(int err);
std::string TooLargeReason(std::uint64_t size, std::uint64_t limit);

}  // namespace hv::os
