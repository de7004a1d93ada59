/*
 * Saves a variable's earlier value when constructed and, on destruction, puts that value back or
 * removes the variable if it had none. Copying is deleted so that the restore runs exactly once.
 */
#pragma once
// Sets (or, with null, removes) an environment variable for one scope.
#include <cstdlib>
#include <string>

namespace hv::test {

class TScopedEnv {
 public:
  TScopedEnv(const char* name, const char* value) : name_(name) {
    // had_ tells an unset variable apart from one set to an empty string, so an empty earlier
    // value is restored rather than removed.
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  TScopedEnv(const char* name, const std::string& value) : TScopedEnv(name, value.c_str()) {}
  ~TScopedEnv() {
    if (had_) ::setenv(name_, old_.c_str(), 1);
    else ::unsetenv(name_);
  }
  TScopedEnv(const TScopedEnv&) = delete;
  TScopedEnv& operator=(const TScopedEnv&) = delete;

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

}  // namespace hv::test
