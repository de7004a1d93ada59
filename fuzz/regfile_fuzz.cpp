// A .reg file of any bytes, in either format, read from a file as
// "reg import" reads it: what the file step hands on must parse exactly as
// the bytes themselves do, and a refusal must say why.
#include <cstdlib>
#include <string_view>

#include "fuzz_file.h"
#include "registry/regfile_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file = hv::fuzz::InputFile(data, size, "input.reg");
  hv::TRegFile read;
  hv::TRegFileError readError;
  const bool readOk = hv::ReadRegFile(file, &read, &readError);
  if (!readOk && readError.message.empty()) std::abort();

  hv::TRegFile parsed;
  hv::TRegFileError parseError;
  const bool parseOk =
      hv::ParseRegFile(std::string_view(reinterpret_cast<const char*>(data), size), file, &parsed, &parseError);
  if (readOk != parseOk || read.ops.size() != parsed.ops.size()) std::abort();
  if (!readOk && (readError.line != parseError.line || readError.message != parseError.message)) std::abort();
  return 0;
}
