/*
 * Gives each test a hive store opened in its own temporary folder and held in a shared_ptr, so
 * registry objects can share it.
 */
#pragma once
// A fresh hive store in a temporary folder for each test.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/hivestore.h"
#include "support/temp_dir.h"

namespace hv::test {

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    std::unique_ptr<THiveStore> store = OpenHiveStore(dir_.File("store"), &error);
    // An ASSERT in SetUp stops the test, with the open error as the reason, when no store can be
    // opened.
    ASSERT_TRUE(store) << error;
    store_ = std::move(store);
  }

  const std::shared_ptr<THiveStore>& store() const { return store_; }
  std::string Folder() const { return dir_.File("store"); }
  const TTempDir& dir() const { return dir_; }

 private:
  TTempDir dir_;
  // Declared after dir_, so it is destroyed first, before the temporary folder.
  std::shared_ptr<THiveStore> store_;
};

}  // namespace hv::test
