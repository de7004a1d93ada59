#pragma once
// A main window test: a fresh temporary registry store (with the installer's
// password key) and program folder with the language packs, every dialog
// answered from the script. The user's XDG folders are temporary too, so
// that nothing reaches the real user's files (desktop defaults, the list of
// chosen stores, the per-user data folder).
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QObject>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "registry/registry_access.h"
#include "settings/startuppassword.h"
#include "shell/mainform.h"
#include "support/find_widget.h"
#include "support/qt_app.h"
#include "support/scoped_env.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

namespace hv::test {

// The stores chosen before, as "Options" lists them, in menu order.
inline std::vector<QAction*> RecentStoreItems(QObject& form) {
  std::vector<QAction*> items;
  for (QAction* a : Widget<QMenu>(form, "MIOption")->actions())
    if (a->objectName() == "RecentStore") items.push_back(a);
  return items;
}

class TWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    std::string error;
    ASSERT_TRUE(UseRegistryFolder(registryDir.path().string(), &error)) << error;
    InstallStartupPasswordKey();
    CopyPacks({"english.lng"});
  }
  void TearDown() override {
    form.reset();
    ResetRegistryBackend();
  }

  std::string ProgramDir() const { return programDir.path().string() + "/"; }

  void CopyPacks(std::initializer_list<const char*> packs) {
    namespace fs = std::filesystem;
    for (const char* pack : packs)
      if (!fs::exists(programDir.path() / pack)) fs::copy_file(fs::path(HV_BIN_DIR) / pack, programDir.path() / pack);
  }

  std::unique_ptr<TFormMain> Create(std::vector<std::string> args = {}) {
    return std::make_unique<TFormMain>(dialogs, TFormMainOptions{ProgramDir(), std::move(args), {}});
  }

  // form, started without a catalogue; its one information box is dropped.
  void StartForm() {
    form = Create();
    ASSERT_TRUE(form->FormShow());
    dialogs.messages.clear();
  }

  std::string Msg(int k) const { return form->Lang1().MessageText(k); }

  TTempDir xdgDir;
  TScopedEnv xdgData{"XDG_DATA_HOME", xdgDir.File("data")};
  TScopedEnv xdgConfig{"XDG_CONFIG_HOME", xdgDir.File("config")};
  TScopedEnv xdgDataDirs{"XDG_DATA_DIRS", xdgDir.File("system")};
  TScopedEnv xdgConfigDirs{"XDG_CONFIG_DIRS", xdgDir.File("system-config")};
  TTempDir registryDir;
  TTempDir programDir;
  TScriptedDialogs dialogs;
  std::unique_ptr<TFormMain> form;
};

}  // namespace hv::test

namespace hv {
using test::RecentStoreItems;
using test::Widget;
}  // namespace hv
