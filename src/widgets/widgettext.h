#pragma once
// ANSI texts of the program onto the presentation components' Qt strings.
#include <QString>

#include <string>
#include <string_view>

#include "platform/codepage.h"

namespace hv::widgets {

inline QString FromAnsi(std::string_view ansi) {
  const std::u16string wide = AnsiToUtf16(ansi);
  return QString::fromUtf16(wide.data(), static_cast<qsizetype>(wide.size()));
}

inline std::string ToAnsi(const QString& text) {
  return Utf16ToAnsi(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                         static_cast<std::size_t>(text.size())));
}

}  // namespace hv::widgets
