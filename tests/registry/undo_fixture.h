#pragma once
// A fresh store and a backup folder, with the helpers the undo record and
// apply command tests share: reading files, live values, importing a backup.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/step_markers.h"
#include <iterator>
#include <string>
#include <utility>

#include "registry/ntregistry.h"
#include "registry/regfile_import.h"
#include "store_fixture.h"

namespace hv::test {

class UndoTest : public StoreTest {
 protected:
  std::string Backup() const { return dir().File("backup_12_07_2026.reg"); }

  static std::string ReadFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // The backup file's records, without the lines that mark each command's step.
  static std::string BackupRecords(const std::string& file) { return test::WithoutStepMarkers(ReadFile(file)); }
  static void WriteFile(const std::string& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
  }
  // Names in the backup folder other than the backup file: leftovers of a replace.
  std::size_t OtherFiles() const {
    std::size_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir().path()))
      if (e.path().filename() != "store" && e.path().lexically_normal() != std::filesystem::path(Backup()).lexically_normal()) ++n;
    return n;
  }

  // Type and data of a value, or type 0xFFFF when it (or its key) is missing.
  std::pair<uint32_t, std::string> Value(const std::string& path, const std::string& name,
                                         RegHandle root = kHKEY_CURRENT_USER) {
    TNTRegistry reg(store());
    reg.SetRootKey(root);
    uint32_t type = 0xFFFF;
    std::string data;
    if (reg.OpenKey("\\" + path, false) && reg.ValueExists(name)) reg.ReadData(name, type, data);
    return {type, data};
  }
  void Put(const std::string& path, const std::string& name, uint32_t type, const std::string& data) {
    TNTRegistry reg(store());
    ASSERT_TRUE(reg.OpenKey("\\" + path, true));
    reg.WriteData(name, type, data);
  }
  bool KeyExists(const std::string& path) {
    TNTRegistry reg(store());
    return reg.KeyExists("\\" + path);
  }

  // Imports the backup file as the registry editor would.
  void ImportBackup() {
    TRegFile parsed;
    TRegFileError error;
    ASSERT_TRUE(ReadRegFile(Backup(), &parsed, &error)) << error.Text();
    ASSERT_TRUE(ApplyRegFile(parsed, Backup(), *store(), &error)) << error.Text();
  }
};

}  // namespace hv::test
