// The text data file reader, loading and combining any bytes.
#include "core/textfile.h"
#include "fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file = hv::fuzz::InputFile(data, size, "input.txt");
  hv::TDataTree tree;
  hv::LoadTextFile(tree, false, file);
  hv::LoadTextFile(tree, true, file);
  return 0;
}
