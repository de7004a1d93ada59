/*
 * Every RegistryBackend call, in both its narrow and its wide form, is relayed unchanged to the
 * shared inner backend, and its result code and out-parameters come straight from there. A test
 * derives from this class and overrides only the calls it wants to record or make fail. For every
 * other call it keeps the real behaviour, and an override can still reach the real store through
 * inner_ before or after doing its own work.
 */
#pragma once
// A registry that passes every call on to another; tests derive from it to
// watch or fail the few calls they care about.
#include <memory>
#include <string>
#include <string_view>

#include "platform/regbackend.h"

namespace hv::test {

class TForwardingBackend : public RegistryBackend {
 public:
  // The backend is held by shared ownership so that the test can keep it too. It must not be null,
  // because every method dereferences it without a check.
  explicit TForwardingBackend(std::shared_ptr<RegistryBackend> inner) : inner_(std::move(inner)) {}

  // Handles are not translated: the value the inner backend writes into r is the one the caller
  // gets back and later passes to CloseKey. A subclass therefore sees the same handle values the
  // inner store hands out.
  long OpenKey(RegHandle p, std::string_view k, uint32_t a, RegHandle* r) override { return inner_->OpenKey(p, k, a, r); }
  long CreateKey(RegHandle p, std::string_view k, uint32_t a, RegHandle* r, bool* c) override {
    return inner_->CreateKey(p, k, a, r, c);
  }
  long CloseKey(RegHandle k) override { return inner_->CloseKey(k); }
  long DeleteKey(RegHandle p, std::string_view k) override { return inner_->DeleteKey(p, k); }
  long DeleteValue(RegHandle k, std::string_view n) override { return inner_->DeleteValue(k, n); }
  long QueryInfoKey(RegHandle k, RegKeyInfo* i) override { return inner_->QueryInfoKey(k, i); }
  long EnumKey(RegHandle k, uint32_t i, std::string* n) override { return inner_->EnumKey(k, i, n); }
  long EnumValue(RegHandle k, uint32_t i, std::string* n) override { return inner_->EnumValue(k, i, n); }
  long QueryValue(RegHandle k, std::string_view n, uint32_t* t, std::string* d, uint32_t* s) override {
    return inner_->QueryValue(k, n, t, d, s);
  }
  long SetValue(RegHandle k, std::string_view n, uint32_t t, std::string_view d) override {
    return inner_->SetValue(k, n, t, d);
  }
  long FlushKey(RegHandle k) override { return inner_->FlushKey(k); }
  // The wide forms go straight to the inner backend's wide forms and not through the narrow
  // overrides here. A subclass that watches a call must override both spellings of it to catch
  // every path.
  long OpenKeyW(RegHandle p, std::u16string_view k, uint32_t a, RegHandle* r) override {
    return inner_->OpenKeyW(p, k, a, r);
  }
  long CreateKeyW(RegHandle p, std::u16string_view k, uint32_t a, RegHandle* r, bool* c) override {
    return inner_->CreateKeyW(p, k, a, r, c);
  }
  long DeleteKeyW(RegHandle p, std::u16string_view k) override { return inner_->DeleteKeyW(p, k); }
  long DeleteValueW(RegHandle k, std::u16string_view n) override { return inner_->DeleteValueW(k, n); }
  long EnumKeyW(RegHandle k, uint32_t i, std::u16string* n) override { return inner_->EnumKeyW(k, i, n); }
  long EnumValueW(RegHandle k, uint32_t i, std::u16string* n) override { return inner_->EnumValueW(k, i, n); }
  long QueryValueW(RegHandle k, std::u16string_view n, uint32_t* t, std::string* d, uint32_t* s) override {
    return inner_->QueryValueW(k, n, t, d, s);
  }
  long SetValueW(RegHandle k, std::u16string_view n, uint32_t t, std::string_view d) override {
    return inner_->SetValueW(k, n, t, d);
  }

 protected:
  // This member is protected so that derived test backends can delegate after recording, or reach
  // the store directly.
  std::shared_ptr<RegistryBackend> inner_;
};

}  // namespace hv::test
