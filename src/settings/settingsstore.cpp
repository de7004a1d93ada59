/*
 * Moves the options, the main window's geometry and each toolbar's placement between plain structs
 * and the registry through TRegIniFile. Every read and write is wrapped one value at a time, so a
 * registry failure skips that value and a failed read keeps the caller's value. Only a nameless
 * toolbar or dock escapes, as EToolbarLayoutError. Toolbars live in one subkey each below the
 * toolbar subkey, written before the main values and read after them.
 */
#include "settings/settingsstore.h"

#include <algorithm>

#include "registry/reginifile.h"
#include "version.h"

namespace hv {
namespace {

#ifdef _WIN32
constexpr char kDirSeparator = '\\';
#else
constexpr char kDirSeparator = '/';
#endif

// The store reports nothing: a value that cannot be written is skipped and
// one that cannot be read keeps what the caller has.
template <class Write>
void TryWrite(Write&& write) {
  try {
    write();
  } catch (const ERegistryException&) {
  }
}

// Reads from any section, unlike ReadFlag, which reads only the key's own values.
int32_t ReadInt(TRegIniFile& ini, const std::string& section, const char* name, int32_t current) {
  try {
    return ini.ReadInteger(section, name, current);
  } catch (const ERegistryException&) {
    return current;
  }
}

bool ReadFlag(TRegIniFile& ini, const char* name, bool current) {
  try {
    return ini.ReadBool("", name, current);
  } catch (const ERegistryException&) {
    return current;
  }
}

std::string ReadText(TRegIniFile& ini, const std::string& section, const char* name, const std::string& current) {
  try {
    return ini.ReadString(section, name, current);
  } catch (const ERegistryException&) {
    return current;
  }
}

// Returns the first dock whose name equals name, or nullptr when none does.
const TDockInfo* FindDock(const std::vector<TDockInfo>& docks, const std::string& name) {
  const auto it = std::find_if(docks.begin(), docks.end(), [&](const TDockInfo& d) { return d.Name == name; });
  return it == docks.end() ? nullptr : &*it;
}

// Each of the seven numbers is written on its own, so one failed write does not keep the others
// out of the toolbar's subkey.
void WritePosition(TRegIniFile& ini, const TToolbarPlacement& t) {
  const std::pair<const char*, int> values[] = {
      {"DockRow", t.DockRow},       {"DockPos", t.DockPos},       {"FloatLeft", t.FloatLeft},
      {"FloatTop", t.FloatTop},     {"FloatRight", t.FloatRight}, {"FloatBottom", t.FloatBottom},
      {"FloatRightX", t.FloatRightX},
  };
  // Not a structured binding: clang before 16 refuses to capture one.
  for (const auto& value : values) TryWrite([&] { ini.WriteInteger(t.Name, value.first, value.second); });
}

void ReadPosition(TRegIniFile& ini, TToolbarPlacement& t) {
  t.DockRow = ReadInt(ini, t.Name, "DockRow", t.DockRow);
  t.DockPos = ReadInt(ini, t.Name, "DockPos", t.DockPos);
  // The dock row and position keep their current values when missing, but a missing float value
  // becomes 0.
  t.FloatLeft = ReadInt(ini, t.Name, "FloatLeft", 0);
  t.FloatTop = ReadInt(ini, t.Name, "FloatTop", 0);
  t.FloatRight = ReadInt(ini, t.Name, "FloatRight", 0);
  t.FloatBottom = ReadInt(ini, t.Name, "FloatBottom", 0);
  t.FloatRightX = ReadInt(ini, t.Name, "FloatRightX", 0);
}

}  // namespace

void SaveToolbarPositions(const std::string& key, const std::vector<TToolbarPlacement>& toolbars,
                          const std::vector<TDockInfo>& docks) {
  TRegIniFile ini(key);
  for (const TToolbarPlacement& t : toolbars) {
    // Throwing here ends the save part way: toolbars earlier in the list are already written.
    if (t.Name.empty()) throw EToolbarLayoutError("Name property not set");
    TryWrite([&] { ini.WriteBool(t.Name, "Visible", t.Visible); });
    if (t.Floating) {
      // The text nil marks a floating toolbar; LoadToolbarPositions looks for exactly this text.
      TryWrite([&] { ini.WriteString(t.Name, "DockedTo", "nil"); });
      WritePosition(ini, t);
      continue;
    }
    // A toolbar in a dock that keeps its toolbars fixed (or in none the
    // window knows) has no place of its own to restore.
    const TDockInfo* dock = FindDock(docks, t.DockedTo);
    if (!dock || !dock->AllowDrag) continue;
    if (dock->Name.empty()) throw EToolbarLayoutError("DockTo's Name property not set");
    TryWrite([&] { ini.WriteString(t.Name, "DockedTo", dock->Name); });
    WritePosition(ini, t);
  }
}

void LoadToolbarPositions(const std::string& key, std::vector<TToolbarPlacement>& toolbars,
                          const std::vector<TDockInfo>& docks) {
  TRegIniFile ini(key);
  for (TToolbarPlacement& t : toolbars) {
    if (t.Name.empty()) throw EToolbarLayoutError("Name property not set");
    // Visibility is read as a number with the current state as the default; any nonzero value
    // means visible.
    t.Visible = ReadInt(ini, t.Name, "Visible", t.Visible ? 1 : 0) != 0;
    const std::string dockedTo = ReadText(ini, t.Name, "DockedTo", "");
    // No stored dock leaves everything but visibility as the window has it.
    if (dockedTo.empty()) continue;
    if (dockedTo == "nil") {
      ReadPosition(ini, t);
      t.Floating = true;
      continue;
    }
    const TDockInfo* dock = FindDock(docks, dockedTo);
    if (!dock || !dock->AllowDrag) continue;
    ReadPosition(ini, t);
    t.Floating = false;
    // The name comes from the dock that was found, which equals the stored text.
    t.DockedTo = dock->Name;
  }
}

TSettingsStore::TSettingsStore(std::string progDir) : progDir_(std::move(progDir)) {
  if (progDir_.empty() || (progDir_.back() != '/' && progDir_.back() != kDirSeparator))
    progDir_.push_back(kDirSeparator);
  // The default data file starts out in the program's folder; LoadSettings may replace it with a
  // stored one.
  Options.DefaultDAT = progDir_ + kDefaultDataFileName;
}

void TSettingsStore::SaveSettings(const TWindowGeometry& window, const std::vector<TToolbarPlacement>& toolbars,
                                  const std::vector<TDockInfo>& docks) const {
  // The layout goes first, so an EToolbarLayoutError leaves the main values unwritten.
  SaveToolbarPositions(std::string(kSettingsKey) + "\\" + kToolbarSubkey, toolbars, docks);
  TRegIniFile ini(kSettingsKey);
  TryWrite([&] { ini.WriteString("", "Version", kProgramVersion); });
  TryWrite([&] { ini.WriteString("", "ProgDir", progDir_); });
  TryWrite([&] { ini.WriteInteger("", "Splitter", window.Splitter); });
  TryWrite([&] { ini.WriteInteger("", "Top", window.Top); });
  TryWrite([&] { ini.WriteInteger("", "Left", window.Left); });
  TryWrite([&] { ini.WriteInteger("", "Width", window.Width); });
  TryWrite([&] { ini.WriteInteger("", "Height", window.Height); });
  TryWrite([&] { ini.WriteString("", "DefaultDAT", Options.DefaultDAT); });
  TryWrite([&] { ini.WriteBool("", "AlphSorted", Options.AlphSorted); });
  TryWrite([&] { ini.WriteBool("", "ShowSplash", Options.ShowSplash); });
  TryWrite([&] { ini.WriteBool("", "LoadOnStartUp", Options.LoadOnStartUp); });
  TryWrite([&] { ini.WriteBool("", "RegisterExt", Options.RegisterExt); });
}

void TSettingsStore::LoadSettings(TWindowGeometry& window, std::vector<TToolbarPlacement>& toolbars,
                                  const std::vector<TDockInfo>& docks) {
  {
    TRegIniFile ini(kSettingsKey);
    window.Splitter = ReadInt(ini, "", "Splitter", window.Splitter);
    window.Top = ReadInt(ini, "", "Top", window.Top);
    window.Left = ReadInt(ini, "", "Left", window.Left);
    window.Width = ReadInt(ini, "", "Width", window.Width);
    window.Height = ReadInt(ini, "", "Height", window.Height);
    Options.DefaultDAT = ReadText(ini, "", "DefaultDAT", Options.DefaultDAT);
    Options.AlphSorted = ReadFlag(ini, "AlphSorted", Options.AlphSorted);
    Options.ShowSplash = ReadFlag(ini, "ShowSplash", Options.ShowSplash);
    Options.LoadOnStartUp = ReadFlag(ini, "LoadOnStartUp", Options.LoadOnStartUp);
    Options.RegisterExt = ReadFlag(ini, "RegisterExt", Options.RegisterExt);
  }
  LoadToolbarPositions(std::string(kSettingsKey) + "\\" + kToolbarSubkey, toolbars, docks);
}

}  // namespace hv
