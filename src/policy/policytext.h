#pragma once
// How template texts become catalogue fields: folded whitespace, captions
// that fit and stay unique among their siblings, comments cut visibly.
#include <string>
#include <string_view>
#include <vector>

namespace hv::policy {

// Every run of blanks, tabs and line breaks as one blank; none at the ends.
std::string FoldWhitespace(std::string_view text);

// An element label as a caption part: folded, without the ":" that ends
// most labels on a form.
std::string FoldLabel(std::string_view text);

// A UTF-8 text as a caption in the ANSI code page: folded, and "\" shown as
// "/" because "\" separates the captions of a node's Path.
std::string CaptionText(std::string_view utf8);

// The comment of an entry in the ANSI code page, within the record's 1016
// characters: the explanation, then the facts, then "Supported on: ...".
// When it does not fit, the explanation is shortened first (the values are
// what a reader acts on) and ends in "..."; facts that alone do not fit are
// cut at the end, again with "...".
std::string ComposeComment(std::string_view explanationUtf8, const std::vector<std::string>& factsUtf8,
                           std::string_view supportedOnUtf8);

// The ANSI text cut to capacity characters, ending in "..." when it was cut.
std::string CutWithEllipsis(std::string text, std::size_t capacity);

}  // namespace hv::policy
