/*
 * Gives each test a fresh hive store opened on its own temporary folder, plus small helpers for
 * reading and writing whole files and building value data. Reopen closes the current store and
 * opens a new one on the same folder, so a test can check what is loaded from disk rather than
 * what one store holds in memory. Create and QueryData wrap the store calls and report failures
 * with EXPECT, so a test keeps going after a failed helper call.
 */
#pragma once
// A fresh hive store in a temporary folder for each test, and small helpers.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "platform/hivestore.h"
#include "support/temp_dir.h"

namespace hv::test {

// Reads the file as raw bytes. A file that cannot be opened gives an empty string.
inline std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the whole file with text, byte for byte.
inline void WriteWhole(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// Builds four little-endian bytes. For example, Dword(0x1234) gives 34 12 00 00.
inline std::string Dword(uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

class HiveStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { Reopen(); }

  // The old store is destroyed before the new one opens, so the two never exist at once. A failing
  // ASSERT here returns only from Reopen, not from the calling test.
  void Reopen() {
    store_.reset();
    std::string error;
    store_ = OpenHiveStore(dir_.path().string(), &error);
    ASSERT_TRUE(store_) << error;
  }

  std::string File(const std::string& name) const { return dir_.File(name); }

  // Opens (or creates) root\path with full access and returns the handle.
  RegHandle Create(RegHandle root, const std::string& path) {
    RegHandle h = 0;
    // On failure this records the store's message and returns handle 0, and the test goes on.
    EXPECT_EQ(store_->CreateKey(root, path, kKEY_ALL_ACCESS, &h, nullptr), kERROR_SUCCESS) << store_->LastError();
    return h;
  }

  // Returns the value's data, or an empty string if the query fails. The failure message names the
  // value.
  std::string QueryData(RegHandle key, const std::string& name, uint32_t* type = nullptr) {
    std::string data;
    EXPECT_EQ(store_->QueryValue(key, name, type, &data, nullptr), kERROR_SUCCESS) << name;
    return data;
  }

  // store_ is declared after dir_, so it is destroyed first and the store goes away before its
  // folder does.
  TTempDir dir_;
  std::unique_ptr<THiveStore> store_;
};

}  // namespace hv::test
