#pragma once
// Runs a program with arguments, standard input and extra environment, and
// collects its exit status and output, for black-box tests.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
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
  for (const char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

inline std::string ReadWholeFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// program: a path, the bare name of a program the build made, or else a
// program found in PATH. env: "NAME=value" words set for the program alone.
inline RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                            const std::string& input = {}, const std::vector<std::string>& env = {}) {
  TTempDir io;
  std::ofstream(io.File("in"), std::ios::binary) << input;
  const std::string built = std::string(HV_BIN_DIR) + "/" + program;
  const bool ours = program.find('/') == std::string::npos && std::filesystem::exists(built);
  const std::string path = ours ? built : program;
  std::string command = "env";
  for (const std::string& e : env) command += " " + ShellQuote(e);
  command += " " + ShellQuote(path);
  for (const std::string& a : args) command += " " + ShellQuote(a);
  command += " <" + ShellQuote(io.File("in")) + " >" + ShellQuote(io.File("out")) + " 2>" + ShellQuote(io.File("err"));
  const int raw = std::system(command.c_str());
  RunResult r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = ReadWholeFile(io.File("out"));
  r.err = ReadWholeFile(io.File("err"));
  return r;
}

}  // namespace hv::test
