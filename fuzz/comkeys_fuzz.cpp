// The entry editor's list of known keys ("ComKeys.str") of any bytes: what
// loads is written and read back to the same list, every item is found
// again, and the key field completes a typed beginning of the first item.
#include <cstdlib>

#include "fuzz_file.h"
#include "platform/codepage.h"
#include "shell/entryeditor_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file = hv::fuzz::InputFile(data, size, "ComKeys.str");
  hv::TKeyList list;
  list.Load(file);
  if (hv::TKeyList::ParseLines(list.Text()) != list.Items) std::abort();
  for (std::size_t i = 0; i < list.Items.size() && i < 8; ++i)
    if (!list.Contains(list.Items[i])) std::abort();

  std::vector<std::u16string> items;
  for (const std::string& item : list.Items) items.push_back(hv::AnsiToUtf16(item));
  if (!items.empty()) {
    const std::u16string typed = items[0].substr(0, items[0].size() / 2 + 1);
    const auto found = hv::FindCompletion(items, typed);
    if (!found || found->Item != 0 || typed + found->Rest != items[0]) std::abort();
  }

  // A key with a line break in it is stored as one line and found after a reload.
  if (!list.AddAndSave("Software\\Fuzz\r\nKey", file)) std::abort();
  hv::TKeyList again;
  again.Load(file);
  if (again.Items != list.Items || !again.Contains("software\\fuzzkey")) std::abort();
  return 0;
}
