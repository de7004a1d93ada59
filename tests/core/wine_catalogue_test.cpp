// The catalogue's Wine entries against Wine itself. Every entry below the
// top-level category "Wine" is listed here with where Wine shows its value
// name: a string in one of Wine's installed binaries (ASCII or UTF-16, as
// the code that reads the value holds it), a line of wine.inf (which fills
// a new prefix's registry), or, for a DLL override, a builtin DLL of that
// name. The list must match the catalogue entry for entry, and with Wine
// installed every name must be found where the list says: a misspelt value
// name fails here instead of silently doing nothing in a prefix.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/textfile.h"
#include "platform/codepage.h"

namespace hv {
namespace {

namespace fs = std::filesystem;

// One catalogue entry below Wine, together with where Wine shows it. The root, key and parameter
// identify the entry; kind must equal the catalogue's kind; every text in names must be found in
// source.
struct TWineEvidence {
  // Root, key and parameter joined as root\key|parameter form the id that is matched against the
  // catalogue.
  const char* root;
  const char* key;
  const char* parameter;
  // Compared with the catalogue record's Kind. Every row below uses rvkString or rvkInteger.
  uint8_t kind;
  // The parameter names something of the user's choosing (a font, a
  // joystick, a port, a DLL): the names below show the key or the pattern
  // Wine reads instead of the parameter itself.
  bool placeholder;
  // "dll" (a builtin DLL named by the parameter), "wine.inf", or a file
  // below Wine's library folder.
  const char* source;
  // The texts searched for in source. Unless placeholder is set, the first one must be the
  // parameter itself, for example "renderer" in the Direct3D row. Further names, such as a key
  // path, must be found in the same place.
  std::vector<std::string> names;
};

// The rows must match the catalogue's Wine entries one for one, with each id listed once. The
// placeholder rows (the AppDefaults DllOverrides d3d9, Fonts Replacements Arial, Joysticks, Drives
// and Ports) name the key or a pattern instead, such as "COM%u" for COM1. A source starting with
// x86_64-windows or x86_64-unix is a file below Wine's library folder.
const std::vector<TWineEvidence> kWineEntries = {
    {"HKEY_CURRENT_USER", "Software\\Wine\\Direct3D", "renderer", rvkString, false, "x86_64-windows/wined3d.dll", {"renderer"}},
    {"HKEY_CURRENT_USER", "Software\\Wine\\Direct3D", "MaxVersionGL", rvkInteger, false, "x86_64-windows/wined3d.dll", {"MaxVersionGL"}},
    {"HKEY_CURRENT_USER", "Software\\Wine\\Direct3D", "OffscreenRenderingMode", rvkString, false, "x86_64-windows/wined3d.dll", {"OffscreenRenderingMode"}},
    {"HKEY_CURRENT_USER", "Software\\Wine\\Direct3D", "VideoPciDeviceID", rvkInteger, false, "x86_64-windows/wined3d.dll", {"VideoPciDeviceID"}},
    {"HKEY_CURRENT_USER", "Software\\Wine\\Direct3D", "VideoPciVendorID", rvkInteger, false, "x86_64-windows/wined3d.dll", {"VideoPciVendorID"}},
    {"HKEY_CURRENT_USER", "Software\\Wine\\Direct3D", "VideoMemorySize", rvkString, false, "x86_64-windows/wined3d.dll", {"VideoMemorySize"}},
    {"HKEY_CURRENT_USER", "Software\\Wine\\Direct3D", "shader_backend", rvkString, false, "x86_64-windows/wined3d.dll", {"shader_backend"}},
    {"HKEY_CURRENT_USER", "Software\\Wine\\Direct3D", "csmt", rvkInteger, false, "x86_64-windows/wined3d.dll", {"csmt"}},
    {"HKEY_CURRENT_USER", "Software\\Wine\\Direct3D", "MaxShaderModelVS", rvkInteger, false, "x86_64-windows/wined3d.dll", {"MaxShaderModelVS"}},
    {"HKEY_CURRENT_USER", "Software\\Wine\\Direct3D", "MaxShaderModelPS", rvkInteger, false, "x86_64-windows/wined3d.dll", {"MaxShaderModelPS"}},
    {"HKEY_CURRENT_USER", "Software\\Wine\\Direct3D", "MaxShaderModelGS", rvkInteger, false, "x86_64-windows/wined3d.dll", {"MaxShaderModelGS"}},
    {"HKEY_CURRENT_USER", "Software\\Wine\\Direct3D", "MaxShaderModelHS", rvkInteger, false, "x86_64-windows/wined3d.dll", {"MaxShaderModelHS"}},
    {"HKEY_CURRENT_USER", "Software\\Wine\\Direct3D", "MaxShaderModelDS", rvkInteger, false, "x86_64-windows/wined3d.dll", {"MaxShaderModelDS"}},
    {"HKEY_CURRENT_USER", "Software\\Wine\\Direct3D", "MaxShaderModelCS", rvkInteger, false, "x86_64-windows/wined3d.dll", {"MaxShaderModelCS"}},
    {"HKEY_CURRENT_USER", "Software\\Wine\\Direct3D", "strict_shader_math", rvkInteger, false, "x86_64-windows/wined3d.dll", {"strict_shader_math"}},
    {"HKEY_CURRENT_USER", "Software\\Wine\\Direct3D", "CheckFloatConstants", rvkString, false, "x86_64-windows/wined3d.dll", {"CheckFloatConstants", "enabled"}},
    {"HKEY_CURRENT_USER", "Software\\Wine\\Direct3D", "SampleCount", rvkInteger, false, "x86_64-windows/wined3d.dll", {"SampleCount"}},
    {"HKEY_CURRENT_USER", "Software\\Wine\\Direct3D", "MultisampleTextures", rvkInteger, false, "x86_64-windows/wined3d.dll", {"MultisampleTextures"}},
    {"HKEY_CURRENT_USER", "Software\\Wine\\Direct2D", "max_version_factory", rvkInteger, false, "x86_64-windows/d2d1.dll", {"max_version_factory", "Software\\Wine\\Direct2D"}},
    {"HKEY_CURRENT_USER", "Software\\Wine\\DllOverrides", "winemenubuilder.exe", rvkString, false, "dll", {"winemenubuilder.exe"}},
    {"HKEY_CURRENT_USER", "Software\\Wine\\DllOverrides", "mshtml", rvkString, false, "dll", {"mshtml"}},
    {"HKEY_CURRENT_USER", "Software\\Wine\\DllOverrides", "mscoree", rvkString, false, "dll", {"mscoree"}},
    {"HKEY_CURRENT_USER", "Software\\Wine\\DllOverrides", "d3d9", rvkString, false, "dll", {"d3d9"}},
    {"HKEY_CURRENT_USER", "Software\\Wine\\DllOverrides", "dxgi", rvkString, false, "dll", {"dxgi"}},
    {"HKEY_CURRENT_USER", "Software\\Wine\\DllOverrides", "d3d11", rvkString, false, "dll", {"d3d11"}},
    {"HKEY_CURRENT_USER", "Software\\Wine\\DllOverrides", "d3d10core", rvkString, false, "dll", {"d3d10core"}},
    {"HKEY_CURRENT_USER", "Software\\Wine\\DllOverrides", "d3d12", rvkString, false, "dll", {"d3d12"}},
    {"HKEY_CURRENT_USER", "Software\\Wine\\AppDefaults\\program.exe", "Version", rvkString, false, "x86_64-windows/ntdll.dll", {"Version", "AppDefaults\\", "win10", "winxp64", "nt40", "win20"}},
    {"HKEY_CURRENT_USER", "Software\\Wine\\AppDefaults\\program.exe\\DllOverrides", "d3d9", rvkString, true, "x86_64-unix/ntdll.so", {"Software\\Wine\\AppDefaults", "DllOverrides"}},
    {"HKEY_CURRENT_USER", "Software\\Wine\\AppDefaults\\program.exe\\X11 Driver", "Decorated", rvkString, false, "x86_64-unix/winex11.so", {"Decorated", "Software\\Wine\\AppDefaults"}},
    {"HKEY_CURRENT_USER", "Software\\Wine\\AppDefaults\\program.exe\\Direct3D", "renderer", rvkString, false, "x86_64-windows/wined3d.dll", {"renderer", "Software\\Wine\\AppDefaults", "\\Direct3D"}},
    {"HKEY_CURRENT_USER", "Software\\Wine", "Version", rvkString, false, "x86_64-windows/ntdll.dll", {"Version", "Software\\Wine", "win10", "win2k", "win98"}},
    {"HKEY_LOCAL_MACHINE", "Software\\Microsoft\\Windows NT\\CurrentVersion", "CurrentVersion", rvkString, false, "x86_64-windows/winecfg.exe", {"CurrentVersion", "Software\\Microsoft\\Windows NT\\CurrentVersion"}},
    {"HKEY_LOCAL_MACHINE", "Software\\Microsoft\\Windows NT\\CurrentVersion", "CurrentMajorVersionNumber", rvkInteger, false, "x86_64-windows/winecfg.exe", {"CurrentMajorVersionNumber", "Software\\Microsoft\\Windows NT\\CurrentVersion"}},
    {"HKEY_LOCAL_MACHINE", "Software\\Microsoft\\Windows NT\\CurrentVersion", "CurrentMinorVersionNumber", rvkInteger, false, "x86_64-windows/winecfg.exe", {"CurrentMinorVersionNumber", "Software\\Microsoft\\Windows NT\\CurrentVersion"}},
    {"HKEY_LOCAL_MACHINE", "Software\\Microsoft\\Windows NT\\CurrentVersion", "CurrentBuildNumber", rvkString, false, "x86_64-windows/winecfg.exe", {"CurrentBuildNumber", "Software\\Microsoft\\Windows NT\\CurrentVersion"}},
    {"HKEY_LOCAL_MACHINE", "Software\\Microsoft\\Windows NT\\CurrentVersion", "CurrentBuild", rvkString, false, "x86_64-windows/winecfg.exe", {"CurrentBuild", "Software\\Microsoft\\Windows NT\\CurrentVersion"}},
    {"HKEY_LOCAL_MACHINE", "Software\\Microsoft\\Windows NT\\CurrentVersion", "ProductName", rvkString, false, "x86_64-windows/winecfg.exe", {"ProductName", "Software\\Microsoft\\Windows NT\\CurrentVersion"}},
    {"HKEY_LOCAL_MACHINE", "Software\\Microsoft\\Windows NT\\CurrentVersion", "CSDVersion", rvkString, false, "x86_64-windows/winecfg.exe", {"CSDVersion", "Software\\Microsoft\\Windows NT\\CurrentVersion"}},
    {"HKEY_LOCAL_MACHINE", "System\\CurrentControlSet\\Control\\ProductOptions", "ProductType", rvkString, false, "x86_64-windows/winecfg.exe", {"ProductType", "System\\CurrentControlSet\\Control\\ProductOptions", "ServerNT"}},
    {"HKEY_CURRENT_USER", "Software\\Wine\\Drivers", "Graphics", rvkString, false, "x86_64-windows/explorer.exe", {"Graphics", "Software\\Wine\\Drivers", "mac,x11"}},
    {"HKEY_CURRENT_USER", "Control Panel\\Desktop", "LogPixels", rvkInteger, false, "x86_64-unix/win32u.so", {"LogPixels"}},
    {"HKEY_CURRENT_USER", "Software\\Wine\\Explorer\\Desktops", "Default", rvkString, false, "x86_64-windows/explorer.exe", {"Default", "Software\\Wine\\Explorer\\Desktops"}},
    {"HKEY_CURRENT_USER", "Software\\Wine\\Explorer", "Desktop", rvkString, false, "x86_64-windows/explorer.exe", {"Desktop", "Software\\Wine\\Explorer"}},
    {"HKEY_CURRENT_USER", "Software\\Wine\\Explorer\\Desktops\\Default", "EnableShell", rvkInteger, false, "x86_64-windows/explorer.exe", {"EnableShell", "shell", "Software\\Wine\\Explorer\\Desktops"}},
    {"HKEY_CURRENT_USER", "Software\\Wine\\X11 Driver", "GrabFullscreen", rvkString, false, "x86_64-unix/winex11.so", {"GrabFullscreen"}},
    {"HKEY_CURRENT_USER", "Software\\Wine\\X11 Driver", "Managed", rvkString, false, "x86_64-unix/winex11.so", {"Managed"}},
    {"HKEY_CURRENT_USER", "Software\\Wine\\X11 Driver", "UsePrimarySelection", rvkString, false, "x86_64-unix/winex11.so", {"UsePrimarySelection"}},
    {"HKEY_CURRENT_USER", "Software\\Wine\\X11 Driver", "UseTakeFocus", rvkString, false, "x86_64-unix/winex11.so", {"UseTakeFocus"}},
    {"HKEY_CURRENT_USER", "Software\\Wine\\X11 Driver", "Decorated", rvkString, false, "x86_64-unix/winex11.so", {"Decorated"}},
    {"HKEY_CURRENT_USER", "Software\\Wine\\X11 Driver", "UseXRandR", rvkString, false, "x86_64-unix/winex11.so", {"UseXRandR"}},
    {"HKEY_CURRENT_USER", "Software\\Wine\\X11 Driver", "UseXVidMode", rvkString, false, "x86_64-unix/winex11.so", {"UseXVidMode"}},
    {"HKEY_CURRENT_USER", "Software\\Wine\\X11 Driver", "UseXIM", rvkString, false, "x86_64-unix/winex11.so", {"UseXIM"}},
    {"HKEY_CURRENT_USER", "Software\\Wine\\X11 Driver", "InputStyle", rvkString, false, "x86_64-unix/winex11.so", {"InputStyle", "offthespot", "overthespot"}},
    {"HKEY_CURRENT_USER", "Software\\Wine\\X11 Driver", "ClientSideGraphics", rvkString, false, "x86_64-unix/winex11.so", {"ClientSideGraphics"}},
    {"HKEY_CURRENT_USER", "Software\\Wine\\X11 Driver", "ClientSideWithRender", rvkString, false, "x86_64-unix/winex11.so", {"ClientSideWithRender"}},
    {"HKEY_CURRENT_USER", "Software\\Wine\\X11 Driver", "UseSystemCursors", rvkString, false, "x86_64-unix/winex11.so", {"UseSystemCursors"}},
    {"HKEY_CURRENT_USER", "Software\\Wine\\X11 Driver", "ScreenDepth", rvkString, false, "x86_64-unix/winex11.so", {"ScreenDepth"}},
    {"HKEY_CURRENT_USER", "Software\\Wine\\X11 Driver", "ShapeLayeredWindows", rvkString, false, "x86_64-unix/winex11.so", {"ShapeLayeredWindows"}},
    {"HKEY_CURRENT_USER", "Control Panel\\Desktop", "FontSmoothingGamma", rvkInteger, false, "x86_64-unix/win32u.so", {"FontSmoothingGamma"}},
    {"HKEY_CURRENT_USER", "Control Panel\\Desktop", "FontSmoothingOrientation", rvkInteger, false, "x86_64-unix/win32u.so", {"FontSmoothingOrientation"}},
    {"HKEY_CURRENT_USER", "Control Panel\\Desktop", "FontSmoothingType", rvkInteger, false, "x86_64-unix/win32u.so", {"FontSmoothingType"}},
    {"HKEY_CURRENT_USER", "Software\\Wine\\Fonts\\Replacements", "Arial", rvkString, true, "x86_64-unix/win32u.so", {"Replacements"}},
    {"HKEY_LOCAL_MACHINE", "Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes", "MS Shell Dlg", rvkString, false, "x86_64-unix/win32u.so", {"MS Shell Dlg", "\\Registry\\Machine\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes"}},
    {"HKEY_CURRENT_USER", "Software\\Wine\\DirectInput", "MouseWarpOverride", rvkString, false, "x86_64-windows/dinput.dll", {"MouseWarpOverride"}},
    {"HKEY_LOCAL_MACHINE", "System\\CurrentControlSet\\Services\\WineBus", "Enable SDL", rvkInteger, false, "x86_64-windows/winebus.sys", {"Enable SDL"}},
    {"HKEY_LOCAL_MACHINE", "System\\CurrentControlSet\\Services\\WineBus", "DisableHidraw", rvkInteger, false, "x86_64-windows/winebus.sys", {"DisableHidraw"}},
    {"HKEY_LOCAL_MACHINE", "System\\CurrentControlSet\\Services\\WineBus", "DisableInput", rvkInteger, false, "x86_64-windows/winebus.sys", {"DisableInput"}},
    {"HKEY_LOCAL_MACHINE", "System\\CurrentControlSet\\Services\\WineBus", "Map Controllers", rvkInteger, false, "x86_64-windows/winebus.sys", {"Map Controllers"}},
    {"HKEY_CURRENT_USER", "Software\\Wine\\DirectInput\\Joysticks", "Joystick name", rvkString, true, "x86_64-windows/dinput.dll", {"Joysticks", "disabled"}},
    {"HKEY_CURRENT_USER", "Software\\Wine\\Drivers", "Audio", rvkString, false, "x86_64-windows/mmdevapi.dll", {"Audio"}},
    {"HKEY_CURRENT_USER", "Software\\Wine\\DirectSound", "HelBuflen", rvkString, false, "x86_64-windows/dsound.dll", {"HelBuflen", "Software\\Wine\\DirectSound"}},
    {"HKEY_CURRENT_USER", "Software\\Microsoft\\Windows\\CurrentVersion\\Multimedia\\MIDIMap", "CurrentInstrument", rvkString, false, "x86_64-windows/midimap.dll", {"CurrentInstrument", "Software\\Microsoft\\Windows\\CurrentVersion\\Multimedia\\MIDIMap"}},
    {"HKEY_CURRENT_USER", "Software\\Wine\\WineDbg", "ShowCrashDialog", rvkInteger, false, "x86_64-windows/winedbg.exe", {"ShowCrashDialog", "Software\\Wine\\WineDbg"}},
    {"HKEY_CURRENT_USER", "Software\\Wine\\Debug", "RelayExclude", rvkString, false, "x86_64-windows/ntdll.dll", {"RelayExclude", "Software\\Wine\\Debug"}},
    {"HKEY_CURRENT_USER", "Software\\Wine\\Debug", "RelayInclude", rvkString, false, "x86_64-windows/ntdll.dll", {"RelayInclude"}},
    {"HKEY_CURRENT_USER", "Software\\Wine\\Debug", "RelayFromExclude", rvkString, false, "x86_64-windows/ntdll.dll", {"RelayFromExclude"}},
    {"HKEY_CURRENT_USER", "Software\\Wine\\Debug", "RelayFromInclude", rvkString, false, "x86_64-windows/ntdll.dll", {"RelayFromInclude"}},
    {"HKEY_CURRENT_USER", "Software\\Wine\\Debug", "SnoopExclude", rvkString, false, "x86_64-windows/ntdll.dll", {"SnoopExclude"}},
    {"HKEY_CURRENT_USER", "Software\\Wine\\Debug", "SnoopInclude", rvkString, false, "x86_64-windows/ntdll.dll", {"SnoopInclude"}},
    {"HKEY_CURRENT_USER", "Software\\Wine\\WineDbg", "BreakOnFirstChance", rvkInteger, false, "x86_64-windows/winedbg.exe", {"BreakOnFirstChance", "Software\\Wine\\WineDbg"}},
    {"HKEY_LOCAL_MACHINE", "Software\\Microsoft\\Windows NT\\CurrentVersion\\AeDebug", "Debugger", rvkString, false, "wine.inf", {"Debugger", "winedbg --auto %ld %ld"}},
    {"HKEY_LOCAL_MACHINE", "System\\CurrentControlSet\\Control\\Session Manager", "GlobalFlag", rvkInteger, false, "x86_64-unix/ntdll.so", {"GlobalFlag"}},
    {"HKEY_LOCAL_MACHINE", "Software\\Wine\\Drives", "d:", rvkString, true, "x86_64-windows/mountmgr.sys", {"Software\\Wine\\Drives"}},
    {"HKEY_CURRENT_USER", "Software\\Wine", "ShowDotFiles", rvkString, false, "x86_64-unix/ntdll.so", {"ShowDotFiles"}},
    {"HKEY_LOCAL_MACHINE", "Software\\Wine\\Ports", "COM1", rvkString, true, "x86_64-windows/mountmgr.sys", {"Software\\Wine\\Ports", "COM%u"}},
    {"HKEY_CURRENT_USER", "Software\\Wine\\FileOpenAssociations", "Enable", rvkString, false, "x86_64-windows/winemenubuilder.exe", {"Enable", "Software\\Wine\\FileOpenAssociations"}},
    {"HKEY_CURRENT_USER", "Environment", "PATH", rvkString, false, "x86_64-unix/ntdll.so", {"PATH", "Environment"}},
};

// The catalogue lies two folders above HV_TEST_DATA_DIR, in data/default.txt.
std::string CatalogueFile() { return std::string(HV_TEST_DATA_DIR) + "/../../data/default.txt"; }

// Reads the whole file as bytes, because binaries must not go through text-mode conversion.
std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Climbs to the node's top-level ancestor. An entry is Wine's when that ancestor's caption is
// exactly "Wine". n must not be null.
bool UnderWine(const TTreeNode* n) {
  while (n->Parent()) n = n->Parent();
  return n->Caption() == "Wine";
}

TEST(WineCatalogue, ListsEveryWineEntryWithItsKind) {
  TDataTree t;
  ASSERT_TRUE(LoadTextFile(t, false, CatalogueFile()).ok());
  // The list itself is checked first: no id may appear twice, and every row needs at least one
  // name.
  std::set<std::string> listed;
  for (const TWineEvidence& e : kWineEntries) {
    // insert returns false in second for an id already present, such as a second
    // HKEY_CURRENT_USER\Software\Wine\Direct3D|renderer row.
    EXPECT_TRUE(listed.insert(std::string(e.root) + "\\" + e.key + "|" + e.parameter).second) << e.parameter;
    EXPECT_FALSE(e.names.empty()) << e.parameter;
    // Placeholder rows are exempt, because their parameter is an example of the user's choosing.
    if (!e.placeholder) {
      EXPECT_EQ(e.names.front(), e.parameter) << "the first name shown is the value name itself";
    }
  }
  std::set<std::string> entries;
  // Walks every node in pre-order. A record with an empty root key carries no registry value and
  // is skipped.
  for (const TTreeNode* n = t.First(); n; n = t.NextInPreOrder(n)) {
    const TRegItem& r = *n->Item();
    if (r.RootKey.empty()) continue;
    // Path and Theme are converted from the ANSI code page so that a failure shows readable text.
    SCOPED_TRACE(AnsiToUtf8(r.Path.str() + r.Theme.str()));
    if (!UnderWine(n)) {
      // Only Wine's entries may apply to none of the four Windows versions.
      EXPECT_NE(r.Systems, 0);
      continue;
    }
    // Built in the same form as the list's ids, so a single string comparison finds the row.
    const std::string id = r.RootKey.str() + "\\" + r.Key.str() + "|" + r.Parameter.str();
    entries.insert(id);
    const auto row = std::find_if(kWineEntries.begin(), kWineEntries.end(), [&](const TWineEvidence& e) {
      return std::string(e.root) + "\\" + e.key + "|" + e.parameter == id;
    });
    // ASSERT ends the test at the first Wine entry that has no row, so later entries go unchecked
    // on that run.
    ASSERT_NE(row, kWineEntries.end()) << "no evidence listed for " << id;
    // The catalogue's kind must equal the kind recorded in the row.
    EXPECT_EQ(r.Kind, row->kind) << id;
  }
  // Equal sets mean every row names a catalogue entry and every Wine entry has a row. Rows with no
  // entry in the catalogue fail only here, not inside the loop.
  EXPECT_EQ(entries, listed);
}

// Wine's library folder: the one holding its 64-bit builtin ntdll.
fs::path WineLibraryFolder() {
  // Tries these install folders in order and takes the first one that holds
  // x86_64-windows/ntdll.dll. An empty path means Wine was not found.
  for (const char* dir : {"/usr/lib/x86_64-linux-gnu/wine", "/usr/lib64/wine", "/usr/lib/wine", "/usr/local/lib/wine",
                          "/opt/wine-stable/lib64/wine", "/opt/wine-stable/lib/wine"})
    if (fs::exists(fs::path(dir) / "x86_64-windows" / "ntdll.dll")) return dir;
  return {};
}

// wine.inf is looked for beside the library folder first. From /usr/lib/x86_64-linux-gnu/wine,
// three levels up gives /usr/share/wine/wine.inf, and from /usr/lib/wine two levels up gives the
// same file. After that come two fixed places.
fs::path WineInf(const fs::path& lib) {
  for (const fs::path& p : {lib / "../../../share/wine/wine.inf", lib / "../../share/wine/wine.inf",
                            fs::path("/usr/share/wine/wine.inf"), fs::path("/usr/local/share/wine/wine.inf")})
    if (fs::exists(p)) return p;
  return {};
}

// A name as the code that reads it holds it: ASCII or UTF-16LE, ended by a
// NUL. The start is not required, as the linker may keep a name only as
// the tail of a longer string ("InputStyle" inside "queryInputStyle").
bool HoldsName(const std::string& bytes, const std::string& name) {
  // The trailing NUL makes the name end where a stored string ends, so "Audio" does not match
  // inside "AudioX". The match may still begin inside a longer string.
  std::string ascii = name;
  ascii.push_back('\0');
  std::string wide;
  // Each byte is followed by a zero byte, which is UTF-16LE for ASCII names: "Audio" becomes
  // A,0,u,0,d,0,i,0,o,0 and then the two-byte NUL end.
  for (const char c : name) wide += {c, '\0'};
  wide += std::string(2, '\0');
  // Either form found anywhere in the file counts as a match.
  return bytes.find(ascii) != std::string::npos || bytes.find(wide) != std::string::npos;
}

TEST(WineCatalogue, EveryNameIsWhereWineHoldsIt) {
  const fs::path lib = WineLibraryFolder();
  // Without Wine the test is skipped rather than failed. Once the library folder is found,
  // wine.inf must exist as well.
  if (lib.empty()) GTEST_SKIP() << "Wine is not installed";
  const fs::path inf = WineInf(lib);
  ASSERT_FALSE(inf.empty()) << "wine.inf not found beside " << lib;

  std::map<std::string, std::string> files;  // each binary is read once
  // std::map keeps its elements in place, so the returned reference stays valid while later files
  // are added.
  auto contents = [&](const fs::path& p) -> const std::string& {
    auto it = files.find(p.string());
    if (it == files.end()) it = files.emplace(p.string(), ReadAll(p)).first;
    return it->second;
  };
  for (const TWineEvidence& e : kWineEntries) {
    // A failure reports the row's key and parameter, because several rows share one binary.
    SCOPED_TRACE(std::string(e.key) + " " + e.parameter);
    const std::string source = e.source;
    for (const std::string& name : e.names) {
      // A dll row checks for the builtin DLL of that name. "d3d9" is looked for as d3d9.dll, while
      // a name that has a dot, such as winemenubuilder.exe, is used as it stands.
      if (source == "dll") {
        const std::string file = name.find('.') == std::string::npos ? name + ".dll" : name;
        EXPECT_TRUE(fs::exists(lib / "x86_64-windows" / file)) << file << " is no builtin DLL of Wine";
      } else if (source == "wine.inf") {
        // A plain substring search with no NUL end, so text inside a line of wine.inf, such as the
        // Debugger command, can be matched.
        EXPECT_NE(contents(inf).find(name), std::string::npos) << name << " not in " << inf;
      } else {
        const fs::path file = lib / source;
        // ASSERT stops the test when a listed binary is absent, rather than reporting each of its
        // names as missing.
        ASSERT_TRUE(fs::exists(file)) << file;
        EXPECT_TRUE(HoldsName(contents(file), name)) << name << " not in " << file;
      }
    }
  }
}

}  // namespace
}  // namespace hv
