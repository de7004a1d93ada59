#pragma once
// Reading .reg files, the registry editor's import format, in both forms:
// "REGEDIT4" (text in the ANSI code page) and "Windows Registry Editor
// Version 5.00" (UTF-16LE with a byte order mark). The whole file is parsed
// before anything is applied, so a bad file changes nothing.
//
// What is accepted, and what it means, follows Wine's regedit, which is
// what undoes a change on a Wine prefix:
// - line 1 is a header line (blanks before it allowed); either header may
//   come with either encoding. Later header lines (files joined into one),
//   blank lines and ";" or "#" comments are skipped. Any other line that is
//   not a key or value line is skipped too, as Wine skips it, with a
//   warning naming its line.
// - [ROOT\path] (ROOT a full root name in any letter case; empty names
//   between "\" and at the end are dropped, so the path comes out in normal
//   form) and [-ROOT\path], which deletes the key with its subtree. The key
//   name ends at the line's last "]"; text after it is skipped with a
//   warning.
// - value lines "name"=... or @=... (the default value), blanks around "=":
//     "text"         REG_SZ (escapes \\ \" \n \r; another escaped character
//                    stands for itself, with a warning)
//     dword:1a       REG_DWORD, 1 to 8 hex digits
//     hex:0a,1b      REG_BINARY (bytes of 1 or more hex digits, 0x allowed)
//     hex(N):0a,1b   type N (hex). Data of the string types (1, 2, 7) gets a
//                    closing NUL when it lacks one; in a REGEDIT4 file it is
//                    text in the ANSI code page, in a version 5 file UTF-16LE.
//     -              deletes the value
//   Hex data continues on the next line after a ",\"; blank and comment
//   lines between are skipped.
// What Wine cannot mean is an error naming the file and line: a key line
// without "]", an unknown root, a path that starts with "\" after the root,
// a value line without a key, an unknown escape "\0", malformed data.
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
  std::u16string path;  // below the root in normal form; empty for the root itself
  std::u16string name;  // value name; empty for the default value
  uint32_t type = 0;    // SetValue: the Win32 type
  std::string data;     // SetValue: the data as stored (string types in UTF-16LE)
};

// A line skipped the way Wine skips it.
struct TRegFileWarning {
  int line = 0;
  std::string message;  // UTF-8
};

struct TRegFile {
  TRegFileFormat format = TRegFileFormat::Regedit4;
  std::vector<TRegFileOp> ops;
  std::vector<TRegFileWarning> warnings;
};

// Where and why a .reg file was refused. message is UTF-8; file is the
// name as given.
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
