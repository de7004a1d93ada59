// A registry file of any bytes: parsed, and what parses is written and read
// back to the same text.
#include <cstdlib>
#include <string_view>

#include "platform/hive/hivefile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  hv::hive::THiveDocument doc;
  hv::hive::TParseError error;
  if (!hv::hive::ParseHive(text, &doc, &error)) return 0;
  const std::string written = hv::hive::FormatHive(doc);
  hv::hive::THiveDocument again;
  if (!hv::hive::ParseHive(written, &again, &error)) std::abort();  // we must read what we write
  if (hv::hive::FormatHive(again) != written) std::abort();
  return 0;
}
