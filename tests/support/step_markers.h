#pragma once
// Backup file texts without their step marker lines, for comparing the
// records themselves; the markers carry a unique name each time.
#include <string>
#include <string_view>

namespace hv::test {

inline std::string WithoutStepMarkers(std::string_view text) {
  std::string out;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    end = end == std::string_view::npos ? text.size() : end + 1;
    const std::string_view line = text.substr(start, end - start);
    if (!line.starts_with("; hivetrimmer step ")) out.append(line);
    start = end;
  }
  return out;
}

}  // namespace hv::test
