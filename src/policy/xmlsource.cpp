#include "policy/xmlsource.h"

#include <sys/stat.h>

#include <unicode/unistr.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace hv::policy {
namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// Byte order of a UTF-16 text, told by its mark or by the "<?" it starts
// with; null for anything else (read as UTF-8).
const char* Utf16Order(std::string_view bytes) {
  if (bytes.size() < 2) return nullptr;
  const auto b0 = static_cast<unsigned char>(bytes[0]), b1 = static_cast<unsigned char>(bytes[1]);
  if (b0 == 0xFF && b1 == 0xFE) return "UTF-16LE";
  if (b0 == 0xFE && b1 == 0xFF) return "UTF-16BE";
  if (bytes.size() >= 4 && b0 == '<' && b1 == 0 && bytes[2] != 0 && bytes[3] == 0) return "UTF-16LE";
  if (bytes.size() >= 4 && b0 == 0 && b1 == '<' && bytes[2] == 0 && bytes[3] != 0) return "UTF-16BE";
  return nullptr;
}

}  // namespace

std::string_view LocalName(pugi::xml_node node) {
  const std::string_view name = node.name();
  const std::size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

pugi::xml_node ChildNamed(pugi::xml_node node, std::string_view name) {
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
    if (child.type() == pugi::node_element && LocalName(child) == name) return child;
  return {};
}

bool TXmlSource::Load(const std::string& fileName, const std::string& name, std::string* error) {
  name_ = name;
  struct stat st {};
  if (::stat(fileName.c_str(), &st) != 0) {
    *error = name + ": " + std::strerror(errno);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    *error = name + ": not a plain file";
    return false;
  }
  if (static_cast<unsigned long long>(st.st_size) > kMaxFileSize) {
    *error = name + ": too large for a policy template (over " + std::to_string(kMaxFileSize >> 20) + " MB)";
    return false;
  }
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(fileName.c_str(), "rb"));
  if (!file) {
    *error = name + ": " + std::strerror(errno);
    return false;
  }
  std::string bytes;
  char buffer[1 << 16];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0;) {
    bytes.append(buffer, got);
    if (bytes.size() > kMaxFileSize) {
      *error = name + ": too large for a policy template";
      return false;
    }
  }
  if (std::ferror(file.get())) {
    *error = name + ": " + std::strerror(errno);
    return false;
  }
  return Parse(std::move(bytes), name, error);
}

bool TXmlSource::Parse(std::string bytes, const std::string& name, std::string* error) {
  name_ = name;
  doc_.reset();
  if (const char* order = Utf16Order(bytes)) {
    // Templates are UTF-8 or UTF-16; one text form keeps offsets and lines
    // in step with what is parsed. Broken pairs become U+FFFD.
    const std::size_t mark = static_cast<unsigned char>(bytes[0]) >= 0xFE ? 2 : 0;
    const icu::UnicodeString text(bytes.data() + mark, static_cast<int32_t>(bytes.size() - mark), order);
    text_.clear();
    text.toUTF8String(text_);
  } else {
    const bool mark = bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0;
    text_ = mark ? bytes.substr(3) : std::move(bytes);
  }
  lineStarts_.assign(1, 0);
  for (std::size_t i = 0; i < text_.size(); ++i) {
    // CR LF, LF and a lone CR each end a line.
    if (text_[i] == '\n' || (text_[i] == '\r' && (i + 1 == text_.size() || text_[i + 1] != '\n')))
      lineStarts_.push_back(i + 1);
  }
  // Parsed in place: element names then point into text_, which gives offsets.
  // No DOCTYPE is processed, so no entity can expand beyond the file.
  const pugi::xml_parse_result r =
      doc_.load_buffer_inplace(text_.data(), text_.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!r) {
    *error = name + ":" + std::to_string(LineAt(r.offset)) + ": not well-formed XML (" + r.description() + ")";
    return false;
  }
  if (!doc_.document_element()) {
    *error = name + ": no XML element in the file";
    return false;
  }
  return true;
}

int TXmlSource::LineAt(std::ptrdiff_t offset) const {
  if (offset < 0) return 0;
  const auto it = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), static_cast<std::size_t>(offset));
  return static_cast<int>(it - lineStarts_.begin());
}

int TXmlSource::LineOf(pugi::xml_node node) const {
  const std::ptrdiff_t offset = node.offset_debug();
  return offset < 0 ? 0 : LineAt(offset);
}

std::string TXmlSource::Where(pugi::xml_node node) const {
  const int line = LineOf(node);
  return line > 0 ? name_ + ":" + std::to_string(line) + ": " : name_ + ": ";
}

}  // namespace hv::policy
