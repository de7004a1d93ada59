#include "core/treejson.h"

#include <cstdio>

#include "platform/codepage.h"

namespace hv {
namespace {

void AppendNode(std::string& out, const TDataTree& tree, const TTreeNode* node, int depth);

void AppendChildren(std::string& out, const TDataTree& tree, const TTreeNode* parent, int depth) {
  const std::size_t n = tree.ChildCountOf(parent);
  out += '[';
  for (std::size_t i = 0; i < n; ++i) {
    if (i) out += ',';
    out += '\n';
    out.append(static_cast<std::size_t>(depth + 1) * 2, ' ');
    AppendNode(out, tree, tree.ChildOf(parent, i), depth + 1);
  }
  if (n) {
    out += '\n';
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
  }
  out += ']';
}

void AppendNode(std::string& out, const TDataTree& tree, const TTreeNode* node, int depth) {
  static const TRegItem kNoRecord;
  const TRegItem& r = node->Item() ? *node->Item() : kNoRecord;
  out += "{\"caption\": " + JsonText(node->Caption());
  out += ", \"path\": " + JsonText(r.Path);
  out += ", \"theme\": " + JsonText(r.Theme);
  out += ", \"version\": " + JsonText(r.Version);
  out += ", \"rootkey\": " + JsonText(r.RootKey);
  out += ", \"key\": " + JsonText(r.Key);
  out += ", \"parameter\": " + JsonText(r.Parameter);
  out += ", \"kind\": " + std::to_string(r.Kind);
  out += ", \"systems\": " + std::to_string(r.Systems);
  out += ", \"comment\": [" + JsonText(r.Comment1) + ", " + JsonText(r.Comment2) + ", " + JsonText(r.Comment3) + ", " +
         JsonText(r.Comment4) + "]";
  out += ", \"children\": ";
  AppendChildren(out, tree, node, depth);
  out += '}';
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
  std::string out = "{\"version\": " + JsonText(tree.DataVersion) + ", \"nodes\": ";
  AppendChildren(out, tree, nullptr, 0);
  return out + "}\n";
}

}  // namespace hv
