#pragma once
// The live state of a whole catalogue: every entry in display order with
// what the entry view shows for it right now (key status, type, value), so
// that a reader sees at a glance what is set on this machine. Each entry is
// inspected exactly as the window inspects a selected node.
#include <functional>
#include <string>
#include <vector>

#include "core/datafile.h"
#include "core/datatree.h"
#include "lang/textnumbers.h"
#include "registry/inspection.h"

namespace hv {

enum class TLiveState { ValueSet, KeyOnly, Neither };

// One entry's line of the report. Texts are ANSI, as the entry view holds them.
struct TLiveEntry {
  std::string category;  // the captions above the entry, joined by "\"
  std::string caption;
  std::string rootKey, key, parameter;
  std::string status, type, value;
  bool hex = false;
  std::string comment;
  TLiveState state = TLiveState::Neither;
  std::string error;  // a registry error the inspection raised
};

struct TLiveReport {
  std::vector<TLiveEntry> entries;
  std::size_t valueSet = 0, keyOnly = 0, neither = 0;
};

// Inspects every entry of tree (categories are left out) with inspector; the
// catalogue itself is not changed. The inspector's view is left describing
// the last entry.
TLiveReport CollectLiveReport(const TDataTree& tree, TEntryInspector& inspector);

// The report as a UTF-8 HTML page; messageText gives the pack's texts.
std::string LiveReportPage(const TLiveReport& report, const std::function<std::string(int)>& messageText);

// Writes the page to fileName, replacing any file of that name safely.
TFileResult WriteLiveReport(const TLiveReport& report, const std::function<std::string(int)>& messageText,
                            const std::string& fileName);

}  // namespace hv
