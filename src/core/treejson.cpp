/*
 * Writes the data tree as JSON, either whole into a string or streamed to a file. WriteTree emits
 * the version and the top-level list; WriteChildren and WriteNode recurse, each node writing its
 * record fields and then its children. After each node, TJsonOut hands the grown text to the file
 * once it passes 64 KiB. For a single-byte code page each byte's escaped UTF-8 is tabulated once;
 * otherwise every text goes through JsonText.
 */
#include "core/treejson.h"

#include <cstdio>

#include "platform/codepage.h"

namespace hv {
namespace {

// Writes the JSON in pieces: into a file as it grows (so a dump holds no more
// than one piece of it), or whole into a string.
class TJsonOut {
 public:
  // out_ binds to the caller's string when one is given, else to buffer_, which is declared before
  // out_ and so exists first.
  TJsonOut(std::FILE* file, std::string* whole) : file_(file), out_(whole ? *whole : buffer_) {
    // Each byte's quoted UTF-8, worked out once for the whole tree.
    if (converter_.SingleByte())
      for (int b = 0; b < 256; ++b) {
        const std::string quoted = JsonQuote(converter_.Byte(static_cast<unsigned char>(b)));
        // JsonQuote adds surrounding quotes; they are cut off so the piece can sit inside a longer
        // string.
        quoted_[static_cast<std::size_t>(b)] = quoted.substr(1, quoted.size() - 2);
        // A byte is plain when its escaped UTF-8 is that same single byte; a quote, backslash or
        // control byte is not, since JsonQuote escapes it.
        plain_[static_cast<std::size_t>(b)] = quoted_[static_cast<std::size_t>(b)] == std::string(1, static_cast<char>(b));
      }
  }

  void Raw(std::string_view text) { out_ += text; }
  void Raw(char c) { out_ += c; }

  // An ANSI text as a JSON string, as JsonText gives it.
  void Text(std::string_view ansi) {
    if (!converter_.SingleByte()) {
      out_ += JsonText(ansi);
      return;
    }
    out_ += '"';
    // Runs of bytes that stand for themselves go out at once.
    for (std::size_t at = 0; at < ansi.size();) {
      std::size_t end = at;
      while (end < ansi.size() && plain_[static_cast<unsigned char>(ansi[end])]) ++end;
      out_.append(ansi.data() + at, end - at);
      if (end < ansi.size()) out_ += quoted_[static_cast<unsigned char>(ansi[end++])];
      at = end;
    }
    out_ += '"';
  }

  // Passes a grown piece on to the file.
  bool Drain(bool all = false) {
    // With a string target file_ is null, so nothing is written and the whole JSON stays in out_;
    // below 64 KiB only Drain(true) writes.
    if (!file_ || (!all && out_.size() < (1u << 16))) return ok_;
    // Once a write has failed, later pieces are dropped unwritten and ok_ stays false.
    if (ok_ && !out_.empty()) ok_ = std::fwrite(out_.data(), 1, out_.size(), file_) == out_.size();
    out_.clear();
    return ok_;
  }

 private:
  std::FILE* file_;
  std::string buffer_;
  std::string& out_;
  TAnsiToUtf8 converter_;
  std::string quoted_[256];
  bool plain_[256] = {};  // the byte's quoted form is the byte itself
  bool ok_ = true;
};

void WriteNode(TJsonOut& out, const TDataTree& tree, const TTreeNode* node, int depth);

void WriteChildren(TJsonOut& out, const TDataTree& tree, const TTreeNode* parent, int depth) {
  const std::size_t n = tree.ChildCountOf(parent);
  out.Raw('[');
  for (std::size_t i = 0; i < n; ++i) {
    if (i) out.Raw(',');
    out.Raw('\n');
    // Two spaces per level: top-level nodes get 2 spaces, the closing bracket none.
    out.Raw(std::string(static_cast<std::size_t>(depth + 1) * 2, ' '));
    WriteNode(out, tree, tree.ChildOf(parent, i), depth + 1);
  }
  if (n) {
    out.Raw('\n');
    out.Raw(std::string(static_cast<std::size_t>(depth) * 2, ' '));
  }
  out.Raw(']');
}

void WriteNode(TJsonOut& out, const TDataTree& tree, const TTreeNode* node, int depth) {
  // A node without a record writes a default TRegItem, so every object has the same keys.
  static const TRegItem kNoRecord;
  const TRegItem& r = node->Item() ? *node->Item() : kNoRecord;
  out.Raw("{\"caption\": ");
  out.Text(node->Caption());
  out.Raw(", \"path\": ");
  out.Text(r.Path);
  out.Raw(", \"theme\": ");
  out.Text(r.Theme);
  out.Raw(", \"version\": ");
  out.Text(r.Version);
  out.Raw(", \"rootkey\": ");
  out.Text(r.RootKey);
  out.Raw(", \"key\": ");
  out.Text(r.Key);
  out.Raw(", \"parameter\": ");
  out.Text(r.Parameter);
  out.Raw(", \"kind\": ");
  out.Raw(std::to_string(r.Kind));
  out.Raw(", \"systems\": ");
  out.Raw(std::to_string(r.Systems));
  out.Raw(", \"comment\": [");
  out.Text(r.Comment1);
  out.Raw(", ");
  out.Text(r.Comment2);
  out.Raw(", ");
  out.Text(r.Comment3);
  out.Raw(", ");
  out.Text(r.Comment4);
  out.Raw("], \"children\": ");
  WriteChildren(out, tree, node, depth);
  out.Raw('}');
  // Each finished node lets the buffer go to the file, so out_ grows only about one node past 64
  // KiB.
  out.Drain();
}

void WriteTree(TJsonOut& out, const TDataTree& tree) {
  out.Raw("{\"version\": ");
  out.Text(tree.DataVersion);
  out.Raw(", \"nodes\": ");
  WriteChildren(out, tree, nullptr, 0);
  out.Raw("}\n");
}

}  // namespace

std::string JsonQuote(const std::string& utf8) {
  std::string out = "\"";
  for (const char c : utf8) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

std::string JsonText(std::string_view ansi) { return JsonQuote(AnsiToUtf8(ansi)); }

std::string TreeToJson(const TDataTree& tree) {
  std::string json;
  TJsonOut out(nullptr, &json);
  WriteTree(out, tree);
  return json;
}

bool WriteTreeJson(const TDataTree& tree, std::FILE* file) {
  TJsonOut out(file, nullptr);
  WriteTree(out, tree);
  // Writes the last, smaller piece; false if any piece failed.
  return out.Drain(true);
}

}  // namespace hv
