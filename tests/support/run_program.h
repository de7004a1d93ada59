#pragma once
// Runs a built program and captures what it prints, for black-box tests.
#include <sys/wait.h>

#include <cstdlib>
#include <vector>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "support/temp_dir.h"

namespace hv::test {

struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
};

inline std::string ShellQuote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// program: a name in the build's program folder; args are quoted one by one.
inline RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                            const std::string& env = {}) {
  TTempDir capture;
  std::string cmd = env + (env.empty() ? "" : " ") + ShellQuote(std::string(HV_BIN_DIR) + "/" + program);
  for (const std::string& a : args) cmd += " " + ShellQuote(a);
  cmd += " >" + ShellQuote(capture.File("out")) + " 2>" + ShellQuote(capture.File("err")) + " </dev/null";
  RunResult r;
  const int raw = std::system(cmd.c_str());
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  auto slurp = [](const std::string& f) {
    std::ifstream in(f, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  r.out = slurp(capture.File("out"));
  r.err = slurp(capture.File("err"));
  return r;
}

}  // namespace hv::test
