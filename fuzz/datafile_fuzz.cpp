// The binary data file reader, loading and combining any bytes.
#include "core/datafile.h"
#include "fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file = hv::fuzz::InputFile(data, size, "input.hvt");
  hv::TDataTree tree;
  hv::LoadDataFile(tree, false, file);
  hv::LoadDataFile(tree, true, file);
  return 0;
}
