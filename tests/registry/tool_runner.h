/*
 * Runs a program through the shell with env in front of it, feeding a string as standard input.
 * Standard output and standard error are captured through files in a temporary folder. Every
 * argument and environment word is single-quoted, so the shell passes it on unchanged.
 */
#pragma once
// Runs a built program with arguments and standard input; collects its exit
// status and output.
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace hv::test {

struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
};

inline std::string ShellQuote(const std::string& arg) {
  std::string quoted = "'";
  // Each single quote becomes '\'' (close the quote, an escaped quote, reopen it), so it's turns
  // into 'it'\''s'.
  for (const char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

inline std::string ReadWholeFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// env: "NAME=value" words put before the program.
inline RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                            const std::string& input = {}, const std::vector<std::string>& env = {}) {
  TTempDir io;
  std::ofstream(io.File("in"), std::ios::binary) << input;
  std::string command;
  for (const std::string& e : env) command += ShellQuote(e) + " ";
  command += ShellQuote(program);
  for (const std::string& a : args) command += " " + ShellQuote(a);
  // The redirections feed the input file in and send both output streams to files that are read
  // back below.
  command += " <" + io.File("in") + " >" + io.File("out") + " 2>" + io.File("err");
  // The env prefix lets the leading NAME=value words set variables for this program only.
  const int raw = std::system(("env " + command).c_str());
  RunResult r;
  // A program that does not exit normally, for example one killed by a signal, gets status -1, the
  // same as the default.
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = ReadWholeFile(io.File("out"));
  r.err = ReadWholeFile(io.File("err"));
  return r;
}

}  // namespace hv::test
