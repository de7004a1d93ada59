#pragma once
// The tree as JSON (hvtool dump): {"version": DataVersion, "nodes": [...]}
// with texts converted from the ANSI code page to UTF-8, in tree order.
#include <cstdio>
#include <string>
#include <string_view>

#include "core/datatree.h"

namespace hv {

std::string TreeToJson(const TDataTree& tree);
// The same JSON written to out; false when a write fails.
bool WriteTreeJson(const TDataTree& tree, std::FILE* out);
std::string JsonQuote(const std::string& utf8);
// An ANSI text as a JSON string (converted to UTF-8).
std::string JsonText(std::string_view ansi);

}  // namespace hv
