#pragma once
// Translation conversion of a text data file. "Convert for translate" puts
// the lines a translator works on into FILE.1; "Convert after translate"
// merges FILE.1 back with the untouched lines of FILE into FILE.2. Lines go
// through whole and unchanged; the data tree is not involved.
//
// Of the two numeric lines of a block, the counter travels (the translator
// sees where each block begins) and the Version stays with the registry data.
#include <array>
#include <cstddef>
#include <string>

#include "lang/textnumbers.h"

namespace hv {

inline constexpr std::size_t kTranslationBlockLines = 12;
// For each line of a block: whether it travels through the translation file
// (counter, Path, Theme and the four comment pieces).
inline constexpr std::array<bool, kTranslationBlockLines> kTranslatedLine = {
    true, true, true, false, false, false, false, false, true, true, true, true};
inline constexpr std::size_t kTranslatedLinesPerBlock = 7;

// FILE.1 and FILE.2 for the source file FILE.
std::string TranslationFileName(const std::string& sourceFile);
std::string MergedFileName(const std::string& sourceFile);

struct TTranslationResult {
  bool ok = true;
  std::string reason;             // the system's reason when !ok
  std::size_t blocks = 0;         // blocks of the source file read
  std::size_t translatedLines = 0;  // lines taken from or written to the translation file
  // Merging only: translated lines the source's blocks needed beyond the
  // translation file's end, and lines merged after the source file had
  // ended (the merge runs for as long as the translation file has lines).
  std::size_t missingLines = 0;
  std::size_t sourceLinesMissing = 0;
  // Merging only: the translated lines the source's blocks hold.
  std::size_t neededLines = 0;
  bool LinesMatch() const { return missingLines == 0 && sourceLinesMissing == 0; }
};

// The warning after a merge whose line counts do not match: the pack's text,
// then the translated lines found and needed ("... 17 / 21").
std::string TranslationMismatchText(const TTranslationResult& result, const std::string& message);

// Writes the translatable lines of every block of sourceFile to
// TranslationFileName(sourceFile), replacing it only once complete.
TTranslationResult ConvertForTranslate(const std::string& sourceFile);

// Reads TranslationFileName(sourceFile) and sourceFile, writes
// MergedFileName(sourceFile). A block is merged for as long as the
// translation file has lines; lines read past either file's end are empty.
TTranslationResult ConvertAfterTranslate(const std::string& sourceFile);

}  // namespace hv
