#pragma once
// Points the process's registry at a fresh store in a temporary folder for
// each test, and reads back what the code under test wrote.
#include <gtest/gtest.h>

#include <string>

#include "registry/ntregistry.h"
#include "registry/registry_access.h"
#include "support/temp_dir.h"

namespace hv::test {

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(UseRegistryFolder(dir_.path().string(), &error)) << error;
  }
  void TearDown() override { ResetRegistryBackend(); }

  struct TStoredValue {
    bool exists = false;
    uint32_t type = kREG_NONE;
    std::string data;  // as stored; strings with their terminating NUL
  };

  static TStoredValue Stored(RegHandle root, const std::string& key, const std::string& name) {
    TNTRegistry reg;
    reg.SetRootKey(root);
    TStoredValue v;
    if (!reg.OpenKeyReadOnly(key) || !reg.ValueExists(name)) return v;
    v.exists = true;
    reg.ReadData(name, v.type, v.data);
    return v;
  }

  // Sets one value as raw data of any type, creating the key.
  static void Put(RegHandle root, const std::string& key, const std::string& name, uint32_t type,
                  const std::string& data) {
    TNTRegistry reg;
    reg.SetRootKey(root);
    ASSERT_TRUE(reg.OpenKey(key, true)) << key;
    reg.WriteData(name, type, data);
  }
  static void PutString(RegHandle root, const std::string& key, const std::string& name, const std::string& text) {
    Put(root, key, name, kREG_SZ, text + '\0');
  }

  TTempDir dir_;
};

}  // namespace hv::test
