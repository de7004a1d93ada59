#pragma once
// The one place where ANSI texts of the program meet Qt's Unicode strings
// (every window and presentation component converts here).
#include <QString>

#include <string>
#include <string_view>

#include "platform/codepage.h"

namespace hv {

inline QString ToQt(std::string_view ansi) {
  const std::u16string wide = AnsiToUtf16(ansi);
  return QString::fromUtf16(wide.data(), static_cast<qsizetype>(wide.size()));
}

inline std::string FromQt(const QString& text) {
  return Utf16ToAnsi(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                         static_cast<std::size_t>(text.size())));
}

// File names go through the file system's own encoding, not the code page.
inline QString FileNameToQt(const std::string& name) { return QString::fromLocal8Bit(name.c_str()); }
inline std::string FileNameFromQt(const QString& name) { return name.toLocal8Bit().toStdString(); }

}  // namespace hv
