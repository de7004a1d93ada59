/*
 * Turns template texts into catalogue fields in the ANSI code page: whitespace folded to single
 * blanks, labels without a trailing colon, captions with "/" for "\", and comments fitted to the
 * record's comment capacity, with CutWithEllipsis as the one cutter that ComposeComment applies to
 * whichever part the room allows.
 */
#include "policy/policytext.h"

#include "core/regitem.h"
#include "platform/codepage.h"

namespace hv::policy {

std::string FoldWhitespace(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool blank = false;
  for (const char c : text) {
    // Control characters count as blanks: no caption or comment keeps a line break.
    if (static_cast<unsigned char>(c) <= ' ') {
      // A blank is only owed once text has started, and one still pending at the end is never
      // emitted: "  a \n b " gives "a b".
      blank = !out.empty();
    } else {
      if (blank) out += ' ';
      blank = false;
      out += c;
    }
  }
  return out;
}

std::string FoldLabel(std::string_view text) {
  std::string label = FoldWhitespace(text);
  while (!label.empty() && (label.back() == ':' || label.back() == ' ')) label.pop_back();
  return label;
}

std::string CaptionText(std::string_view utf8) {
  std::string caption = Utf8ToAnsi(FoldWhitespace(utf8));
  for (char& c : caption)
    if (c == '\\') c = '/';
  return caption;
}

std::string CutWithEllipsis(std::string text, std::size_t capacity) {
  if (text.size() <= capacity) return text;
  // Room is kept for the three dots; below capacity 3 the result is only the first capacity dots.
  const std::size_t keep = capacity >= 3 ? capacity - 3 : 0;
  // End at a word's end where one is near, so that no word is left half.
  const std::size_t blank = text.rfind(' ', keep);
  // Example: capacity 50, keep 47, last blank at 40 and text[47] no blank: 40 + 20 >= 47, so the
  // text ends at 40; with a blank more than 20 back, the word is split at 47 instead.
  text.resize(blank != std::string::npos && blank + 20 >= keep && text[keep] != ' ' ? blank : keep);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text + std::string("...").substr(0, capacity);
}

std::string ComposeComment(std::string_view explanationUtf8, const std::vector<std::string>& factsUtf8,
                           std::string_view supportedOnUtf8) {
  constexpr std::size_t kCapacity = TRegItem::kCommentCapacity;
  const std::string explanation = Utf8ToAnsi(FoldWhitespace(explanationUtf8));
  std::string tail;
  for (const std::string& fact : factsUtf8) {
    const std::string text = Utf8ToAnsi(FoldWhitespace(fact));
    if (!text.empty()) tail += (tail.empty() ? "" : " ") + text;
  }
  const std::string supported = Utf8ToAnsi(FoldWhitespace(supportedOnUtf8));
  if (!supported.empty()) tail += (tail.empty() ? "" : " ") + std::string("Supported on: ") + supported + ".";

  if (explanation.empty()) return CutWithEllipsis(tail, kCapacity);
  if (tail.empty()) return CutWithEllipsis(explanation, kCapacity);
  if (explanation.size() + 1 + tail.size() <= kCapacity) return explanation + " " + tail;
  // Keep a readable start of the explanation where the facts leave room.
  constexpr std::size_t kMinExplanation = 120;
  if (tail.size() + 1 + kMinExplanation <= kCapacity)
    return CutWithEllipsis(explanation, kCapacity - tail.size() - 1) + " " + tail;
  // Facts too long to leave 120 characters: the explanation is cut to 120 first, then the joined
  // text is cut, so the end of the facts is what is lost.
  return CutWithEllipsis(CutWithEllipsis(explanation, kMinExplanation) + " " + tail, kCapacity);
}

}  // namespace hv::policy
