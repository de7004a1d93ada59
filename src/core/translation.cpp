#include "core/translation.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/plainfile.h"
#include "platform/safefile.h"

namespace hv {
namespace {

constexpr int kCtrlZ = 0x1A;

std::string SystemReason(const std::string& fileName) { return fileName + ": " + std::strerror(errno); }

// Lines as the text data file's reader sees them, so that a file splits into
// the same blocks here as when it is loaded: a line ends at CR, one LF right
// after it belongs to that line end, any other LF is part of the line, and a
// Ctrl-Z ends the file. Any byte is accepted; nothing is interpreted.
class TLineReader {
 public:
  explicit TLineReader(std::FILE* file) : file_(file) {}

  bool AtEnd() { return Peek() == EOF; }
  bool Failed() const { return failed_; }

  // The next line, or an empty one past the end.
  std::string ReadLine() {
    std::string line;
    for (int c = Get(); c != EOF; c = Get()) {
      if (c == '\r') {
        if (Peek() == '\n') Get();
        break;
      }
      line += static_cast<char>(c);
    }
    return line;
  }

 private:
  int Peek() {
    if (ended_) return EOF;
    if (!peeked_) {
      next_ = std::getc(file_);
      peeked_ = true;
      if (next_ == EOF && std::ferror(file_)) failed_ = true;
      if (next_ == EOF || next_ == kCtrlZ) {
        ended_ = true;
        next_ = EOF;
      }
    }
    return next_;
  }
  int Get() {
    const int c = Peek();
    peeked_ = false;
    return c;
  }

  std::FILE* file_;
  int next_ = EOF;
  bool peeked_ = false;
  bool ended_ = false;
  bool failed_ = false;
};

// Buffers the output lines and hands them to the safe writer in large pieces.
class TLineWriter {
 public:
  explicit TLineWriter(TSafeFileWriter& out) : out_(out) {}
  bool Line(const std::string& text) {
    buffer_ += text;
    buffer_ += "\r\n";
    return buffer_.size() < (1u << 16) || Drain();
  }
  bool Drain() {
    const bool ok = out_.Write(buffer_);
    buffer_.clear();
    return ok;
  }

 private:
  TSafeFileWriter& out_;
  std::string buffer_;
};

TFilePtr OpenForReading(const std::string& fileName, TTranslationResult& result) {
  TFilePtr file = OpenPlainFile(fileName, kDataFileLimit, &result.reason);
  if (!file) result.ok = false;
  return file;
}

TTranslationResult& Fail(TTranslationResult& result, std::string reason) {
  result.ok = false;
  result.reason = std::move(reason);
  return result;
}

TTranslationResult& Finish(TTranslationResult& result, TLineWriter& lines, TSafeFileWriter& out) {
  if (!lines.Drain() || !out.Commit()) return Fail(result, out.Error());
  return result;
}

}  // namespace

std::string TranslationFileName(const std::string& sourceFile) { return sourceFile + ".1"; }
std::string MergedFileName(const std::string& sourceFile) { return sourceFile + ".2"; }

TTranslationResult ConvertForTranslate(const std::string& sourceFile) {
  TTranslationResult result;
  TFilePtr source = OpenForReading(sourceFile, result);
  if (!source) return result;
  TSafeFileWriter out;
  if (!out.Open(TranslationFileName(sourceFile))) return Fail(result, out.Error());
  TLineWriter lines(out);
  TLineReader reader(source.get());

  while (!reader.AtEnd()) {
    ++result.blocks;
    // A last block cut short travels only with the lines it has, so that
    // merging gives back exactly the source's lines.
    for (std::size_t i = 0; i < kTranslationBlockLines && !reader.AtEnd(); ++i) {
      const std::string line = reader.ReadLine();
      if (!kTranslatedLine[i]) continue;
      if (!lines.Line(line)) return Fail(result, out.Error());
      ++result.translatedLines;
    }
  }
  if (reader.Failed()) return Fail(result, SystemReason(sourceFile));
  return Finish(result, lines, out);
}

std::string TranslationMismatchText(const TTranslationResult& result, const std::string& message) {
  return message + " " + std::to_string(result.translatedLines) + " / " + std::to_string(result.neededLines);
}

TTranslationResult ConvertAfterTranslate(const std::string& sourceFile) {
  TTranslationResult result;
  const std::string translationFile = TranslationFileName(sourceFile);
  TFilePtr translation = OpenForReading(translationFile, result);
  if (!translation) return result;
  TFilePtr source = OpenForReading(sourceFile, result);
  if (!source) return result;
  TSafeFileWriter out;
  if (!out.Open(MergedFileName(sourceFile))) return Fail(result, out.Error());
  TLineWriter lines(out);
  TLineReader translated(translation.get());
  TLineReader original(source.get());

  while (!translated.AtEnd()) {
    ++result.blocks;
    for (std::size_t i = 0; i < kTranslationBlockLines; ++i) {
      // Both files used up: a short last block ends here instead of
      // growing empty lines the loader would stumble over.
      if (original.AtEnd() && translated.AtEnd()) break;
      if (original.AtEnd()) ++result.sourceLinesMissing;
      if (!kTranslatedLine[i]) {
        if (!lines.Line(original.ReadLine())) return Fail(result, out.Error());
        continue;
      }
      // The source's own line is read and dropped in favour of the translation.
      if (!original.AtEnd()) ++result.neededLines;
      original.ReadLine();
      if (translated.AtEnd()) {
        ++result.missingLines;
      } else {
        ++result.translatedLines;
      }
      if (!lines.Line(translated.ReadLine())) return Fail(result, out.Error());
    }
  }
  if (translated.Failed()) return Fail(result, SystemReason(translationFile));
  if (original.Failed()) return Fail(result, SystemReason(sourceFile));
  // The source's blocks the translation file did not reach are counted
  // as missing translation, though nothing of them is written.
  while (!original.AtEnd()) {
    for (std::size_t i = 0; i < kTranslationBlockLines && !original.AtEnd(); ++i) {
      original.ReadLine();
      if (kTranslatedLine[i]) {
        ++result.missingLines;
        ++result.neededLines;
      }
    }
  }
  return Finish(result, lines, out);
}

}  // namespace hv
