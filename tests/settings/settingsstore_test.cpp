/*
 * Tests how TSettingsStore keeps window geometry, options and toolbar placements as text values
 * under the settings key. It also tests how LoadToolbarPositions and SaveToolbarPositions handle
 * one toolbar against a list of docks. Loading overwrites only what is stored and readable: a
 * missing value, an unparsable text or a value of another type keeps what the caller passed in. A
 * toolbar's values live in a subkey named after the toolbar, below the key passed to the toolbar
 * functions.
 */
#include "settings/settingsstore.h"

#include <gtest/gtest.h>

#include "support/forwarding_backend.h"

#include "registry/reginifile.h"
#include "registry_fixture.h"

namespace hv {
namespace {

// The separator the store puts after the program folder: the system's own.
#ifdef _WIN32
constexpr char kSep = '\\';
#else
constexpr char kSep = '/';
#endif

// The toolbar functions get kToolbarKey and put each toolbar's values one level further down, in a
// subkey named after it, Toolbar here.
const std::string kToolbarKey = std::string(kSettingsKey) + "\\ToolBar";
const std::string kToolbarValuesKey = kToolbarKey + "\\Toolbar";

// The window as the system places it, and its one toolbar in the top dock.
TWindowGeometry PlacedWindow() { return {kDesignedSplitterWidth, 40, 30, 640, 480}; }
// A toolbar named Toolbar docked in Dock1 with every other field at its default; tests compare
// whole placements against it.
TToolbarPlacement DockedToolbar() {
  TToolbarPlacement t;
  t.Name = "Toolbar";
  t.DockedTo = "Dock1";
  return t;
}
// The flag says whether a toolbar may be docked into the dock. FixedDock refuses, so loads never
// move a toolbar there and saves keep only its visibility.
const std::vector<TDockInfo> kDocks = {{"Dock1", true}, {"Dock2", true}, {"FixedDock", false}};

class SettingsStoreTest : public test::RegistryTest {
 protected:
  // Checks that the value exists as a string and returns its text without the terminating NUL.
  std::string StoredText(const std::string& key, const std::string& name) {
    const TStoredValue v = Stored(kHKEY_CURRENT_USER, key, name);
    EXPECT_TRUE(v.exists) << name;
    EXPECT_EQ(v.type, kREG_SZ) << name;
    return v.data.substr(0, v.data.find('\0'));
  }
  void PutSetting(const std::string& name, const std::string& text) {
    PutString(kHKEY_CURRENT_USER, kSettingsKey, name, text);
  }
  std::vector<std::string> ValueNames(const std::string& key) {
    TNTRegistry reg;
    std::vector<std::string> names;
    if (reg.OpenKeyReadOnly(key)) reg.GetValueNames(names);
    return names;
  }
};

TEST_F(SettingsStoreTest, FirstRunKeepsEverythingAndCreatesTheKey) {
  // The program folder gets the system separator appended, and DefaultDAT defaults to that folder
  // plus default.hvt.
  TSettingsStore store("/opt/hivetrimmer");
  EXPECT_EQ(store.ProgDir(), std::string("/opt/hivetrimmer") + kSep);
  TWindowGeometry window = PlacedWindow();
  std::vector<TToolbarPlacement> toolbars = {DockedToolbar()};
  // Loading with nothing stored must change neither the window nor the toolbar.
  store.LoadSettings(window, toolbars, kDocks);

  EXPECT_EQ(window, PlacedWindow());
  EXPECT_EQ(toolbars[0], DockedToolbar());
  EXPECT_EQ(store.Options.DefaultDAT, std::string("/opt/hivetrimmer") + kSep + "default.hvt");
  EXPECT_FALSE(store.Options.AlphSorted);
  EXPECT_TRUE(store.Options.ShowSplash);
  EXPECT_TRUE(store.Options.LoadOnStartUp);
  EXPECT_FALSE(store.Options.RegisterExt);
}

// Passes every call on to the store and notes the names of the values set,
// in the order they are set (the store itself lists values sorted).
class TRecordingBackend : public test::TForwardingBackend {
 public:
  using TForwardingBackend::TForwardingBackend;
  std::vector<std::string> written;

  // Records the name, then forwards to the wrapped backend so the value still reaches the shared
  // store.
  long SetValue(RegHandle k, std::string_view n, uint32_t t, std::string_view d) override {
    written.emplace_back(n);
    return inner_->SetValue(k, n, t, d);
  }
};

TEST_F(SettingsStoreTest, SaveWritesEveryValueAsTextInOrder) {
  // The recorder wraps the shared registry and becomes the process's backend, so every write the
  // store makes passes through it.
  auto recorder = std::make_shared<TRecordingBackend>(SharedRegistry());
  SetRegistryBackend(recorder);
  // A folder already ending in the separator is kept as it is, so ProgDir and DefaultDAT get no
  // doubled slash.
  TSettingsStore store("/opt/hivetrimmer/");
  store.Options.AlphSorted = true;
  store.Options.ShowSplash = false;
  // Geometry order is splitter, top, left, width, height, as the expected texts show: 300, -20,
  // 1930, 800, 600.
  store.SaveSettings({300, -20, 1930, 800, 600}, {DockedToolbar()}, kDocks);

  const std::vector<std::pair<std::string, std::string>> toolbar = {
      {"Visible", "1"},  {"DockedTo", "Dock1"}, {"DockRow", "0"},    {"DockPos", "0"},      {"FloatLeft", "0"},
      {"FloatTop", "0"}, {"FloatRight", "0"},   {"FloatBottom", "0"}, {"FloatRightX", "0"},
  };
  const std::vector<std::pair<std::string, std::string>> settings = {
      {"Version", "1.6.2"},    {"ProgDir", "/opt/hivetrimmer/"},
      {"Splitter", "300"},     {"Top", "-20"},
      {"Left", "1930"},        {"Width", "800"},
      {"Height", "600"},       {"DefaultDAT", "/opt/hivetrimmer/default.hvt"},
      {"AlphSorted", "1"},     {"ShowSplash", "0"},
      {"LoadOnStartUp", "1"},  {"RegisterExt", "0"},
  };
  std::vector<std::string> order;
  // Toolbar values come first, then the settings, and the recorder must see exactly this order
  // with nothing written twice.
  for (const auto& [name, text] : toolbar) {
    EXPECT_EQ(StoredText(kToolbarValuesKey, name), text) << name;
    order.push_back(name);
  }
  for (const auto& [name, text] : settings) {
    EXPECT_EQ(StoredText(kSettingsKey, name), text) << name;
    order.push_back(name);
  }
  EXPECT_EQ(recorder->written, order);
  // The settings key holds exactly the twelve values listed, so Save writes no other names there.
  EXPECT_EQ(ValueNames(kSettingsKey).size(), settings.size());
}

TEST_F(SettingsStoreTest, RoundTripAndOtherValuesLeftAlone) {
  // A value the store does not know must survive a save and a load untouched.
  PutSetting("Win95", "1");
  TSettingsStore saved("/opt/hv");
  // The options in order: DefaultDAT, AlphSorted, ShowSplash, LoadOnStartUp, RegisterExt.
  saved.Options = {"/home/user/other.hvt", true, false, false, true};
  TToolbarPlacement floating = DockedToolbar();
  floating.Floating = true;
  floating.Visible = false;
  floating.DockRow = 2;
  floating.DockPos = 17;
  floating.FloatLeft = 100;
  floating.FloatTop = 110;
  floating.FloatRight = 400;
  floating.FloatBottom = 150;
  floating.FloatRightX = 390;
  const TWindowGeometry geometry{311, 12, -5, 1024, 700};
  // The toolbar is saved floating, and all its dock and float fields must come back on load.
  saved.SaveSettings(geometry, {floating}, kDocks);

  TSettingsStore loaded("/opt/hv");
  TWindowGeometry window = PlacedWindow();
  std::vector<TToolbarPlacement> toolbars = {DockedToolbar()};
  loaded.LoadSettings(window, toolbars, kDocks);
  EXPECT_EQ(window, geometry);
  EXPECT_EQ(loaded.Options.DefaultDAT, "/home/user/other.hvt");
  EXPECT_TRUE(loaded.Options.AlphSorted);
  EXPECT_FALSE(loaded.Options.ShowSplash);
  EXPECT_FALSE(loaded.Options.LoadOnStartUp);
  EXPECT_TRUE(loaded.Options.RegisterExt);
  EXPECT_EQ(toolbars[0], floating);
  // A floating toolbar is stored with DockedTo set to nil.
  EXPECT_EQ(StoredText(kToolbarValuesKey, "DockedTo"), "nil");
  EXPECT_EQ(StoredText(kSettingsKey, "Win95"), "1");
}

TEST_F(SettingsStoreTest, IntegerAndFlagTexts) {
  struct Case {
    const char* text;
    int top;         // from a current top of 40
    bool sortedOff;  // AlphSorted from a current false
    bool splashOn;   // ShowSplash from a current true
  };
  // Integers take decimal, 0x, 0X or $ hex, a sign and leading blanks. Trailing blanks, a bare 0x,
  // letters, empty text or a number too large for int keep the current value. A flag is true for
  // any nonzero number and false for 0: "2" turns AlphSorted on, while "abc" leaves ShowSplash on.
  const Case cases[] = {
      {"0x64", 100, true, true}, {"0X64", 100, true, true}, {"$64", 100, true, true},
      {"100", 100, true, true},  {"  100", 100, true, true}, {"-3", -3, true, true},
      {"2", 2, true, true},      {"0", 0, false, false},     {"", 40, false, true},
      {"abc", 40, false, true},  {"100 ", 40, false, true},  {"0x", 40, false, true},
      {"99999999999", 40, false, true},
  };
  for (const Case& c : cases) {
    // The same text goes into one integer and two flags with opposite current values, so a kept
    // value can be told from a parsed one.
    PutSetting("Top", c.text);
    PutSetting("AlphSorted", c.text);
    PutSetting("ShowSplash", c.text);
    TSettingsStore store("/opt/hv");
    TWindowGeometry window = PlacedWindow();
    std::vector<TToolbarPlacement> toolbars;
    store.LoadSettings(window, toolbars, kDocks);
    EXPECT_EQ(window.Top, c.top) << '"' << c.text << '"';
    EXPECT_EQ(store.Options.AlphSorted, c.sortedOff) << '"' << c.text << '"';
    EXPECT_EQ(store.Options.ShowSplash, c.splashOn) << '"' << c.text << '"';
    // Left is not stored, so it must stay as placed every time.
    EXPECT_EQ(window.Left, PlacedWindow().Left);
  }
}

TEST_F(SettingsStoreTest, ValueOfAnotherTypeKeepsTheCurrentValue) {
  // A DWORD Top and a binary DefaultDAT are not read as text, so both keep their current values
  // while the string Left is read.
  Put(kHKEY_CURRENT_USER, kSettingsKey, "Top", kREG_DWORD, std::string("\x64\0\0\0", 4));
  Put(kHKEY_CURRENT_USER, kSettingsKey, "DefaultDAT", kREG_BINARY, "xyz");
  PutSetting("Left", "7");
  TSettingsStore store("/opt/hv");
  TWindowGeometry window = PlacedWindow();
  std::vector<TToolbarPlacement> toolbars;
  store.LoadSettings(window, toolbars, kDocks);
  EXPECT_EQ(window.Top, PlacedWindow().Top);
  EXPECT_EQ(window.Left, 7);
  EXPECT_EQ(store.Options.DefaultDAT, std::string("/opt/hv") + kSep + "default.hvt");
}

TEST_F(SettingsStoreTest, ToolbarPlacementRules) {
  // Docked into another dock that allows dragging.
  PutString(kHKEY_CURRENT_USER, kToolbarValuesKey, "DockedTo", "Dock2");
  PutString(kHKEY_CURRENT_USER, kToolbarValuesKey, "DockRow", "1");
  // 0x20 parses as hex, giving DockPos 32.
  PutString(kHKEY_CURRENT_USER, kToolbarValuesKey, "DockPos", "0x20");
  std::vector<TToolbarPlacement> toolbars = {DockedToolbar()};
  LoadToolbarPositions(kToolbarKey, toolbars, kDocks);
  EXPECT_FALSE(toolbars[0].Floating);
  EXPECT_EQ(toolbars[0].DockedTo, "Dock2");
  EXPECT_EQ(toolbars[0].DockRow, 1);
  EXPECT_EQ(toolbars[0].DockPos, 32);

  // A dock that does not exist, or does not allow dragging, leaves it where it is.
  for (const char* dock : {"NoSuchDock", "FixedDock"}) {
    PutString(kHKEY_CURRENT_USER, kToolbarValuesKey, "DockedTo", dock);
    toolbars = {DockedToolbar()};
    LoadToolbarPositions(kToolbarKey, toolbars, kDocks);
    EXPECT_EQ(toolbars[0], DockedToolbar()) << dock;
  }

  // Floating without stored position values: the rectangle defaults to 0,
  // row and position keep the current ones.
  TNTRegistry reg;
  // Deleting the toolbar's key removes the stored dock and float values, so only DockedTo and
  // Visible are read next.
  ASSERT_TRUE(reg.DeleteKey(kToolbarValuesKey));
  PutString(kHKEY_CURRENT_USER, kToolbarValuesKey, "DockedTo", "nil");
  PutString(kHKEY_CURRENT_USER, kToolbarValuesKey, "Visible", "0");
  TToolbarPlacement current = DockedToolbar();
  current.DockRow = 3;
  current.FloatLeft = 55;
  toolbars = {current};
  LoadToolbarPositions(kToolbarKey, toolbars, kDocks);
  EXPECT_TRUE(toolbars[0].Floating);
  EXPECT_FALSE(toolbars[0].Visible);
  EXPECT_EQ(toolbars[0].DockRow, 3);
  // FloatLeft falls from 55 to 0 although no value was stored, while DockRow keeps its 3.
  EXPECT_EQ(toolbars[0].FloatLeft, 0);
}

TEST_F(SettingsStoreTest, ToolbarInFixedDockSavesOnlyVisibility) {
  TToolbarPlacement fixed = DockedToolbar();
  fixed.DockedTo = "FixedDock";
  // Position values are not written for a toolbar in a dock that refuses dragging.
  SaveToolbarPositions(kToolbarKey, {fixed}, kDocks);
  TNTRegistry reg;
  std::vector<std::string> names;
  ASSERT_TRUE(reg.OpenKeyReadOnly(kToolbarValuesKey));
  reg.GetValueNames(names);
  EXPECT_EQ(names, std::vector<std::string>{"Visible"});
}

TEST_F(SettingsStoreTest, UnnamedToolbarOrDockCannotBeKept) {
  TToolbarPlacement unnamed = DockedToolbar();
  unnamed.Name.clear();
  std::vector<TToolbarPlacement> toolbars = {unnamed};
  // The catch block checks the message and rethrows, so EXPECT_THROW still sees the exception
  // type.
  EXPECT_THROW(
      {
        try {
          SaveToolbarPositions(kToolbarKey, toolbars, kDocks);
        } catch (const EToolbarLayoutError& e) {
          EXPECT_STREQ(e.what(), "Name property not set");
          throw;
        }
      },
      EToolbarLayoutError);
  // Loading throws for the unnamed toolbar as well.
  EXPECT_THROW(LoadToolbarPositions(kToolbarKey, toolbars, kDocks), EToolbarLayoutError);

  TToolbarPlacement inUnnamedDock = DockedToolbar();
  inUnnamedDock.DockedTo.clear();
  try {
    // The dock list holds an empty-named dock that allows dragging, so the error comes from the
    // missing dock name, not from an unknown dock.
    SaveToolbarPositions(kToolbarKey, {inUnnamedDock}, {{"", true}});
    ADD_FAILURE() << "no error for an unnamed dock";
  } catch (const EToolbarLayoutError& e) {
    EXPECT_STREQ(e.what(), "DockTo's Name property not set");
  }
}

}  // namespace
}  // namespace hv
