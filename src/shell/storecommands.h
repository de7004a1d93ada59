#pragma once
// The registry store commands of "Options": choosing a store folder (a Wine
// prefix, a store of this program, or an empty folder that becomes one) and
// the stores chosen before.
#include <functional>
#include <string>
#include <vector>

#include "shell/commandcontext.h"

namespace hv {

class TStoreCommands {
 public:
  // switched runs once the program works on another store.
  TStoreCommands(TCommandContext context, std::function<void()> switched)
      : c_(std::move(context)), switched_(std::move(switched)) {}

  // "Registry store...": a folder dialog, then Use.
  void Choose();
  // Works on the store in folder from now on, after checking what the folder
  // is (an empty one becomes a new store after a question). False when
  // refused or not wanted.
  bool Use(const std::string& folder);

  struct TRecentStore {
    std::string Folder;
    bool Current = false;
  };
  // The stores chosen before, newest first.
  std::vector<TRecentStore> RecentStores() const;

 private:
  TCommandContext c_;
  std::function<void()> switched_;
};

}  // namespace hv
