// The translation conversion's readers. Without a NUL byte the input is a
// source file that goes out for translation and straight back: the merge
// must find every line it needs, and merging its own result again must
// change nothing. With one, the bytes before the first NUL are the source
// file and those after it a translation file of any shape to merge.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "core/translation.h"
#include "fuzz_file.h"

namespace {

std::string ReadAll(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

hv::TTranslationResult RoundTrip(const std::string& source) {
  const hv::TTranslationResult out = hv::ConvertForTranslate(source);
  if (!out.ok) std::abort();
  const hv::TTranslationResult back = hv::ConvertAfterTranslate(source);
  if (!back.ok || !back.LinesMatch() || back.blocks != out.blocks) std::abort();
  return back;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto* split = static_cast<const uint8_t*>(std::memchr(data, 0, size));
  if (split) {
    const std::string source = hv::fuzz::InputFile(data, split - data, "source.txt");
    hv::fuzz::InputFile(split + 1, data + size - split - 1, "source.txt.1");
    // Two plain files in a writable folder: any bytes in them merge.
    if (!hv::ConvertAfterTranslate(source).ok) std::abort();
    return 0;
  }
  const std::string source = hv::fuzz::InputFile(data, size, "source.txt");
  RoundTrip(source);
  const std::string merged = ReadAll(hv::MergedFileName(source));
  hv::fuzz::InputFile(reinterpret_cast<const uint8_t*>(merged.data()), merged.size(), "source.txt");
  RoundTrip(source);
  if (ReadAll(hv::MergedFileName(source)) != merged) std::abort();
  return 0;
}
