// The policy template reader: any bytes as an .admx and its .adml (the
// input split at the first "\n--adml--\n"), imported into a catalogue.
#include <cstdint>
#include <string>
#include <string_view>

#include "policy/policyimport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  constexpr std::string_view kSplit = "\n--adml--\n";
  const std::size_t split = input.find(kSplit);
  hv::policy::TTemplateText t;
  t.admxName = "input.admx";
  t.admx = std::string(input.substr(0, split));
  t.admlName = "en-US/input.adml";
  if (split != std::string_view::npos) t.adml = std::string(input.substr(split + kSplit.size()));
  hv::TDataTree tree;
  hv::policy::ImportPolicyTexts({t}, {}, tree);
  return 0;
}
