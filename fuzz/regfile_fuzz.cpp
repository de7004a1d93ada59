// A .reg file of any bytes, in either format.
#include <string_view>

#include "registry/regfile_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  hv::TRegFile file;
  hv::TRegFileError error;
  hv::ParseRegFile(std::string_view(reinterpret_cast<const char*>(data), size), "input.reg", &file, &error);
  return 0;
}
