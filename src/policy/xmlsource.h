#pragma once
// One template file as an XML document: the file is checked (a plain file of
// sane size), UTF-16 is turned into UTF-8, a byte order mark is skipped, and
// every element can tell its line for messages.
#include <pugixml.hpp>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace hv::policy {

class TXmlSource {
 public:
  TXmlSource() = default;
  // The document points into the text it was parsed from: it stays put.
  TXmlSource(const TXmlSource&) = delete;
  TXmlSource& operator=(const TXmlSource&) = delete;

  // Reads and parses fileName; false with *error "NAME:LINE: reason" or
  // "NAME: reason". name is how messages call the file.
  bool Load(const std::string& fileName, const std::string& name, std::string* error);
  // Parses bytes already in memory (what Load does after reading).
  bool Parse(std::string bytes, const std::string& name, std::string* error);

  const pugi::xml_document& Document() const { return doc_; }
  pugi::xml_node Root() const { return doc_.document_element(); }
  const std::string& Name() const { return name_; }
  // 1-based line of an element of this document; 0 when it cannot be told.
  int LineOf(pugi::xml_node node) const;
  // "NAME:LINE: " for messages about that element.
  std::string Where(pugi::xml_node node) const;

  // Files larger than this are refused rather than read into memory.
  static constexpr std::size_t kMaxFileSize = 64u << 20;

 private:
  int LineAt(std::ptrdiff_t offset) const;

  std::string name_;
  std::string text_;                     // the parsed UTF-8 text, parsed in place
  std::vector<std::size_t> lineStarts_;  // offset of the first byte of each line
  pugi::xml_document doc_;
};

// The element's name without a namespace prefix ("pd:policy" -> "policy").
std::string_view LocalName(pugi::xml_node node);

// The first child element of that local name.
pugi::xml_node ChildNamed(pugi::xml_node node, std::string_view name);

}  // namespace hv::policy
