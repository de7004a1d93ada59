#pragma once
// The settings store: the program's options, the main window's geometry and
// the toolbar layout, kept from one run to the next under the current
// user's "Software\Qorvin Works\HvTrimmer". The main window owns one
// TSettingsStore and hands its geometry and toolbar placement over as plain
// values, so no widget code lives here.
#include <stdexcept>
#include <string>
#include <vector>

namespace hv {

inline constexpr const char* kSettingsKey = "Software\\Qorvin Works\\HvTrimmer";
inline constexpr const char* kToolbarSubkey = "ToolBar";
inline constexpr const char* kDefaultDataFileName = "default.hvt";
// The designed width of the right-hand entry panel (Panel3).
inline constexpr int kDesignedSplitterWidth = 259;

// The option variables, with their values before the settings are read.
struct TSettingsOptions {
  std::string DefaultDAT;  // the default and current data file
  bool AlphSorted = false;
  bool ShowSplash = true;
  bool LoadOnStartUp = true;
  bool RegisterExt = false;
};

// The main window's geometry as the store keeps it, in pixels.
struct TWindowGeometry {
  int Splitter = kDesignedSplitterWidth;  // width of the entry panel Panel3
  int Top = 0;
  int Left = 0;
  int Width = 0;
  int Height = 0;
  bool operator==(const TWindowGeometry&) const = default;
};

// A dock of the main window, as the toolbar layout refers to it.
struct TDockInfo {
  std::string Name;
  bool AllowDrag = true;  // toolbars may be dragged into and out of it
};

// Where one toolbar is: docked (DockedTo, DockRow, DockPos) or floating
// (the float rectangle). The float values are kept while docked, as the
// place the toolbar goes when it is torn off.
struct TToolbarPlacement {
  std::string Name;  // the component name; also its subkey under "ToolBar"
  bool Visible = true;
  bool Floating = false;
  std::string DockedTo;  // the dock's name while docked
  int DockRow = 0;
  int DockPos = 0;
  int FloatLeft = 0;
  int FloatTop = 0;
  int FloatRight = 0;
  int FloatBottom = 0;
  int FloatRightX = 0;
  bool operator==(const TToolbarPlacement&) const = default;
};

// A toolbar or dock without a name cannot be saved or restored.
class EToolbarLayoutError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The toolbar layout under key (below HKEY_CURRENT_USER), one subkey per
// toolbar, in the given (component) order. Registry failures are skipped;
// a toolbar without a name, or docked in a dock without one, raises
// EToolbarLayoutError ("Name property not set", "DockTo's Name property not set").
void SaveToolbarPositions(const std::string& key, const std::vector<TToolbarPlacement>& toolbars,
                          const std::vector<TDockInfo>& docks);
// Reads back what SaveToolbarPositions wrote into the placements: a toolbar
// without a stored dock, or stored in a dock that is missing or does not
// allow dragging, stays where it is.
void LoadToolbarPositions(const std::string& key, std::vector<TToolbarPlacement>& toolbars,
                          const std::vector<TDockInfo>& docks);

class TSettingsStore {
 public:
  // progDir: the program's folder; a trailing separator is added when missing.
  explicit TSettingsStore(std::string progDir);

  const std::string& ProgDir() const { return progDir_; }

  // Writes the toolbar layout, then every option and the geometry. Registry
  // failures are silent: a value that cannot be written is skipped. An
  // unnamed toolbar stops it with EToolbarLayoutError, as the layout store
  // cannot keep one.
  void SaveSettings(const TWindowGeometry& window, const std::vector<TToolbarPlacement>& toolbars,
                    const std::vector<TDockInfo>& docks) const;

  // Reads the geometry and the options, then the toolbar layout. window and
  // toolbars come in as the window has them now; whatever is missing or does
  // not read as a number keeps that value. The settings key is created when
  // missing.
  void LoadSettings(TWindowGeometry& window, std::vector<TToolbarPlacement>& toolbars,
                    const std::vector<TDockInfo>& docks);

  TSettingsOptions Options;

 private:
  std::string progDir_;
};

}  // namespace hv
