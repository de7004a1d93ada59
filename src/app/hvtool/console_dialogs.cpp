/*
 * Answers the window's dialogs without ever waiting for a person. A question gets the fixed answer
 * given at construction, or else No with a message and a failure mark. Each message is flattened
 * to one UTF-8 line: information goes to stdout and other kinds to stderr.
 */
#include "app/hvtool/console_dialogs.h"

#include <cstdio>

#include "platform/codepage.h"

namespace hv::tool {

TMsgResult TConsoleDialogs::MessageBox(TMsgKind kind, const std::string& text, TMsgButtons buttons,
                                       const std::string&) {
  // Pack texts break lines with CR; one line each on the console.
  std::string line = AnsiToUtf8(text);
  for (char& c : line)
    if (c == '\r' || c == '\n') c = ' ';
  if (buttons != TMsgButtons::Ok) {
    if (answerYes_) return TMsgResult::Yes;
    std::fprintf(stderr, "hvtool: %s (not answered: nothing changed)\n", line.c_str());
    failed_ = true;
    return TMsgResult::No;
  }
  if (kind == TMsgKind::Information) {
    std::printf("%s\n", line.c_str());
  } else {
    std::fprintf(stderr, "hvtool: %s\n", line.c_str());
    // Warnings are printed, but only errors mark a failure.
    if (kind == TMsgKind::Error) failed_ = true;
  }
  return TMsgResult::Ok;
}

}  // namespace hv::tool
