#pragma once
// Reading .reg files, the registry editor's import format, in both forms:
// "REGEDIT4" (text in the ANSI code page) and "Windows Registry Editor
// Version 5.00" (UTF-16LE with a byte order mark). The whole file is parsed
// before anything is applied, so a bad file changes nothing.
//
// Accepted, line by line: a header line; blank lines; "; comments";
// [ROOT\path] (ROOT a full root name in any letter case; one trailing "\"
// allowed) and [-ROOT\path], which deletes the key with its subtree; value
// lines "name"=... or @=... (the default value) with the data
//   "text"                 REG_SZ (escapes \\ \" \n \r)
//   dword:1a               REG_DWORD, 1 to 8 hex digits
//   hex:0a,1b              REG_BINARY
//   hex(N):0a,1b           type N (hex); string types of a version 5 file
//                          hold UTF-16LE, those of a REGEDIT4 file ANSI bytes
//   -                      deletes the value
// Hex data continues on the next line after a trailing ",\". Anything else
// is an error naming the file and line.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/regbackend.h"

namespace hv {

enum class TRegFileFormat { Regedit4, Version5 };

struct TRegFileOp {
  enum class Kind { CreateKey, DeleteKey, SetValue, DeleteValue };
  Kind kind = Kind::CreateKey;
  int line = 0;         // the line the operation starts on
  RegHandle root = 0;
  std::string path;     // below the root, without a leading "\"; empty for the root itself
  std::string name;     // value name; empty for the default value
  uint32_t type = 0;    // SetValue: the Win32 type
  std::string data;     // SetValue: the data as stored (strings in the ANSI code page)
};

struct TRegFile {
  TRegFileFormat format = TRegFileFormat::Regedit4;
  std::vector<TRegFileOp> ops;
};

// Where and why a .reg file was refused. message is in the ANSI code page;
// file is the name as given.
struct TRegFileError {
  std::string file;
  int line = 0;  // 0 when the fault is not on one line
  std::string message;
  std::string Text() const;  // "file:line: message"
};

bool ParseRegFile(std::string_view bytes, const std::string& fileName, TRegFile* out, TRegFileError* error);
// Reads and parses a file.
bool ReadRegFile(const std::string& fileName, TRegFile* out, TRegFileError* error);

}  // namespace hv
